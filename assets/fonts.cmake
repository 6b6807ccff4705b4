# Fonts: every font file the app names comes from a Debian font package, copied at build time into
# the generated assets with the package's licence beside it (<font>.COPYRIGHT). A font no package
# has maps to the nearest one. This table is the one place that says which.
#
#   asset path                                   package            file in the package                                            why
set(ludo_font_table
  "csd_resources/fonts/Roboto-Regular.ttf|fonts-roboto|/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf"
  "csd_resources/fonts/Roboto-Medium.ttf|fonts-roboto|/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Medium.ttf"
  "csd_resources/fonts/Roboto-Bold.ttf|fonts-roboto|/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf"
  "csd_resources/fonts/Arimo-Bold.ttf|fonts-croscore|/usr/share/fonts/truetype/croscore/Arimo-Bold.ttf"
  # Hindi texts: Devanagari.
  "csd_resources/fonts/NotoSans-Regular-hindi.ttf|fonts-noto-core|/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf"
  # The Gujarati preset chat texts.
  "csd_resources/fonts/NotoSans-Regular-gujarati.ttf|fonts-noto-core|/usr/share/fonts/truetype/noto/NotoSansGujarati-Regular.ttf"
  # No package has these; nearest: a condensed heavy sans, a bold slab, a neutral sans, a bold sans.
  "csd_resources/fonts/Oswald-Heavy.ttf|fonts-roboto|/usr/share/fonts/truetype/roboto/unhinted/RobotoCondensed-Bold.ttf"
  "csd_resources/fonts/Chunkfive.ttf|fonts-roboto-slab|/usr/share/fonts/opentype/roboto/slab/RobotoSlab-Bold.otf"
  "csd_resources/fonts/Helvetica.ttf|fonts-croscore|/usr/share/fonts/truetype/croscore/Arimo-Regular.ttf"
  "fonts/Arial Rounded MT Bold.ttf|fonts-croscore|/usr/share/fonts/truetype/croscore/Arimo-Bold.ttf"
)
set(ludo_font_outputs)
foreach(row IN LISTS ludo_font_table)
  string(REPLACE "|" ";" cells "${row}")
  list(GET cells 0 asset)
  list(GET cells 1 package)
  list(GET cells 2 source)
  if(NOT EXISTS "${source}")
    message(FATAL_ERROR "Font ${source} is missing: install the Debian package ${package} (scripts/install_deps.sh)")
  endif()
  set(out "${LUDO_GENERATED_ASSETS_DIR}/${asset}")
  string(REGEX REPLACE "\\.ttf$" ".COPYRIGHT" licence "${out}")
  get_filename_component(out_dir "${out}" DIRECTORY)
  add_custom_command(OUTPUT "${out}" "${licence}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${out_dir}"
    COMMAND ${CMAKE_COMMAND} -E copy "${source}" "${out}"
    COMMAND ${CMAKE_COMMAND} -E copy "/usr/share/doc/${package}/copyright" "${licence}"
    DEPENDS "${source}"
    COMMENT "font ${asset} (${package})"
    VERBATIM)
  list(APPEND ludo_font_outputs "${out}" "${licence}")
endforeach()
add_custom_target(ludo_fonts DEPENDS ${ludo_font_outputs})
add_dependencies(ludo_assets ludo_fonts)
