# offline.cmake: writes the site's service worker, SITE/sw.js, from TEMPLATE (sw.js.in): the list
# of the site's files (every file under SITE but sw.js) and a version made from their content, so
# any change to any file gives a new version. Run as
#   cmake -DSITE=DIR -DTEMPLATE=sw.js.in -P offline.cmake
if(NOT SITE OR NOT TEMPLATE)
  message(FATAL_ERROR "usage: cmake -DSITE=DIR -DTEMPLATE=sw.js.in -P offline.cmake")
endif()
# A relative SITE is taken from the working folder (the glob would find nothing in it otherwise).
get_filename_component(SITE "${SITE}" ABSOLUTE)
file(GLOB_RECURSE names LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM names sw.js)
list(SORT names)
set(sums "")
set(quoted "")
foreach(name ${names})
  file(SHA256 ${SITE}/${name} sum)
  string(APPEND sums "${name} ${sum}\n")
  if(quoted)
    string(APPEND quoted ", ")
  endif()
  string(APPEND quoted "'${name}'")
endforeach()
string(SHA256 whole "${sums}")
string(SUBSTRING ${whole} 0 16 VERSION)
set(FILES ${quoted})
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
