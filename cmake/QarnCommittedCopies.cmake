# The files made from the interface description that are also committed, as
# "<path in the source tree>=<path in the generated folder>": the refresh
# (RefreshCommitted.cmake) copies them over, and tests compare them.
set(QARN_COMMITTED_COPIES "include/QarnFgen.h=ivic/QarnFgen.h" "docs/Attributes.md=docs/Attributes.md")

# qarn_committed_copy(PAIR COMMITTED GENERATED): the two paths of one pair.
function(qarn_committed_copy pair committed generated)
  string(REPLACE "=" ";" files ${pair})
  list(GET files 0 first)
  list(GET files 1 second)
  set(${committed} ${first} PARENT_SCOPE)
  set(${generated} ${second} PARENT_SCOPE)
endfunction()
