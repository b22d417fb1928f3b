# qarn_embed_text(<out.cpp> <namespace> <variable> <file>) writes a source that
# holds the file's text as `extern const std::string_view <variable>`, so data
# files under res/ are compiled into the module that needs them. The file is
# re-read whenever it changes.
function(qarn_embed_text out namespace variable file)
  file(READ ${file} text)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(CONFIGURE OUTPUT ${out} CONTENT
"// Generated from ${file}; do not edit.
#include <string_view>
namespace ${namespace} {
extern const std::string_view ${variable};
const std::string_view ${variable} = R\"qarn_embedded(${text})qarn_embedded\";
}  // namespace ${namespace}
" @ONLY)
endfunction()
