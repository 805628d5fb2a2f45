// Nothing to run: the program exists so that its link shows the library it
// is linked with needs nothing above its own layer.
int main() {
    return 0;
}
