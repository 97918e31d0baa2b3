# Writes a header that holds each SVG file as a string constant, named after
# the file: open.svg becomes karvel::svg::kOpen.
# Inputs: OUTPUT (header path), SOURCES (list of .svg paths).
set(text "// Generated from resources/*.svg at build time. Do not edit.\n#pragma once\n\nnamespace karvel::svg {\n\n")
foreach(source IN LISTS SOURCES)
  get_filename_component(name "${source}" NAME_WE)
  string(SUBSTRING "${name}" 0 1 first)
  string(TOUPPER "${first}" first)
  string(SUBSTRING "${name}" 1 -1 rest)
  file(READ "${source}" content)
  string(APPEND text "inline constexpr char k${first}${rest}[] = R\"svg(${content})svg\";\n\n")
endforeach()
string(APPEND text "} // namespace karvel::svg\n")
file(WRITE "${OUTPUT}.tmp" "${text}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
