// The smart bomb: it flashes on every enemy ship for four frames and
// destroys them all in the fifth.
#pragma once

// The bomb's step of the ship's frame, after the shield and before turning,
// thrust and guns (the game flow runs the three in that order): a pending
// bomb flashes or goes off; otherwise the bomb control drops one, if any
// are left. Does nothing while the ship is not flying.
void update_smart_bomb();
