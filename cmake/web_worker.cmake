# Writes the page's service worker from its template, run by the browser
# build once the page's files are made:
#   cmake -DTEMPLATE=in -DOUTPUT=out -DDIR=page_folder -DVERSION=1.3.4 \
#         -DFILES="mirovast.html;mirovast.js;..." -P web_worker.cmake
# The cache's name holds the version and a hash of every file the worker
# keeps, so that a build whose page changed in any byte fills a new cache.

set(listing "")
set(PAGE_FILES "")
foreach(file IN LISTS FILES)
    file(SHA256 "${DIR}/${file}" hash)
    string(APPEND listing "${file} ${hash}\n")
    if(PAGE_FILES)
        string(APPEND PAGE_FILES ", ")
    endif()
    string(APPEND PAGE_FILES "'${file}'")
endforeach()
string(SHA256 PAGE_HASH "${listing}")
string(SUBSTRING "${PAGE_HASH}" 0 16 PAGE_HASH)
set(MIROVAST_VERSION "${VERSION}")
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
