# Pictures: SVG text under assets/art/, rendered by rsvg-convert at their own pixel size.
#   art/pictures/<path>.png.svg  -> <generated>/<path>.png
#   art/pictures/<path>.jpg.svg  -> <generated>/<path>.jpg (rendered, then written as JPEG)
#   art/sheets/<path>/<frame>.svg -> one sprite sheet <generated>/<path>.plist + <path>.png, with a
#                                    frame "<frame>.png" for each SVG of the folder
#   art/templates/*.svg.in       -> families of pictures made from one drawing (see below)
#   art/board/<name>.png.svg     -> <generated>/ui/pieces/<name>.png, the board's own pictures (with
#                                   the power particle effect beside them), and the same under
#                                   csd_resources/ui/pieces/ for the start-up's preload
# assets/art/README.md holds the palette and the conventions every picture follows.
find_program(LUDO_RSVG rsvg-convert REQUIRED)
set(ludo_art_root ${CMAKE_CURRENT_SOURCE_DIR}/art)
set(ludo_art_work ${CMAKE_BINARY_DIR}/art_work)
file(MAKE_DIRECTORY ${ludo_art_work})
set(ludo_art_outputs)

# Renders one SVG to an output PNG or JPEG path.
function(ludo_render_svg svg out)
  get_filename_component(out_dir ${out} DIRECTORY)
  if(out MATCHES "\\.jpg$")
    file(RELATIVE_PATH rel ${LUDO_GENERATED_ASSETS_DIR} ${out})
    string(REPLACE "/" "__" flat ${rel})
    set(tmp ${ludo_art_work}/${flat}.png)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
      COMMAND ${LUDO_RSVG} -f png -o ${tmp} ${svg}
      COMMAND $<TARGET_FILE:art_tool> jpeg ${tmp} ${out}
      DEPENDS ${svg} art_tool
      COMMENT "art ${rel}"
      VERBATIM)
  else()
    file(RELATIVE_PATH rel ${LUDO_GENERATED_ASSETS_DIR} ${out})
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
      COMMAND ${LUDO_RSVG} -f png -o ${out} ${svg}
      DEPENDS ${svg}
      COMMENT "art ${rel}"
      VERBATIM)
  endif()
  set(ludo_art_outputs ${ludo_art_outputs} ${out} PARENT_SCOPE)
endfunction()

# Single pictures.
file(GLOB_RECURSE ludo_art_pictures CONFIGURE_DEPENDS ${ludo_art_root}/pictures/*.svg)
foreach(svg IN LISTS ludo_art_pictures)
  file(RELATIVE_PATH rel ${ludo_art_root}/pictures ${svg})
  string(REGEX REPLACE "\\.svg$" "" rel ${rel})
  ludo_render_svg(${svg} ${LUDO_GENERATED_ASSETS_DIR}/${rel})
endforeach()

# The packaged profile pictures: one face drawn in a different colour set each.
# BG, SHIRT, HAIR, SKIN per picture; profile_pic0.jpg (the stand-in) to profile_pic14.jpg (the 14
# pictures a player can choose).
set(ludo_avatar_colours
  "#E53935|#1B2340|#3E2723|#F1C27D" "#43A047|#FDD835|#1B2340|#E0AC69" "#1E88E5|#FFFFFF|#6D4C41|#C68642"
  "#FDD835|#E53935|#212121|#F1C27D" "#32C9AB|#1B2340|#8D6E63|#FFDBAC" "#8E5CC8|#FFC83D|#3E2723|#E0AC69"
  "#FF8A3D|#1E88E5|#212121|#8D5524" "#E53935|#FFFFFF|#D4A017|#FFDBAC" "#43A047|#1B2340|#212121|#C68642"
  "#1E88E5|#FDD835|#3E2723|#F1C27D" "#FDD835|#43A047|#6D4C41|#8D5524" "#32C9AB|#E53935|#212121|#E0AC69"
  "#8E5CC8|#FFFFFF|#D4A017|#C68642" "#FF8A3D|#43A047|#3E2723|#FFDBAC" "#1E88E5|#FF8A3D|#212121|#E0AC69")
set(ludo_avatar_index 0)
foreach(colours IN LISTS ludo_avatar_colours)
  string(REPLACE "|" ";" parts "${colours}")
  list(GET parts 0 BG)
  list(GET parts 1 SHIRT)
  list(GET parts 2 HAIR)
  list(GET parts 3 SKIN)
  set(svg ${ludo_art_work}/profile_pic${ludo_avatar_index}.svg)
  configure_file(${ludo_art_root}/templates/profile_pic.svg.in ${svg} @ONLY)
  ludo_render_svg(${svg} ${LUDO_GENERATED_ASSETS_DIR}/profile_pics/profile_pic${ludo_avatar_index}.jpg)
  math(EXPR ludo_avatar_index "${ludo_avatar_index} + 1")
endforeach()

# The board's pictures: blasts, artifacts and the bomb's stencil, and the particle effect of a piece
# wearing power 3.
file(GLOB ludo_board_art CONFIGURE_DEPENDS ${ludo_art_root}/board/*.png.svg)
foreach(svg IN LISTS ludo_board_art)
  get_filename_component(name ${svg} NAME)
  string(REGEX REPLACE "\\.svg$" "" name ${name})
  ludo_render_svg(${svg} ${LUDO_GENERATED_ASSETS_DIR}/ui/pieces/${name})
  # The start-up's texture preload names them in the toolkit's pieces folder as well.
  ludo_render_svg(${svg} ${LUDO_GENERATED_ASSETS_DIR}/csd_resources/ui/pieces/${name})
endforeach()
# The dice button the start-up preloads is the dice sheet's own face of three.
ludo_render_svg(${ludo_art_root}/sheets/ui/dice/game/dice3.svg
                ${LUDO_GENERATED_ASSETS_DIR}/csd_resources/ui/pieces/dice_button.png)
# So are the first three power icons.
foreach(power 1 2 3)
  ludo_render_svg(${ludo_art_root}/pictures/csd_resources/ui/powers/power_${power}.png.svg
                  ${LUDO_GENERATED_ASSETS_DIR}/csd_resources/ui/pieces/power_${power}.png)
endforeach()
set(ludo_power_particle ${LUDO_GENERATED_ASSETS_DIR}/ui/pieces/ludo_piece_power_particle_3.plist)
add_custom_command(OUTPUT ${ludo_power_particle}
  COMMAND ${CMAKE_COMMAND} -E copy ${ludo_art_root}/board/power_particle_3.plist ${ludo_power_particle}
  DEPENDS ${ludo_art_root}/board/power_particle_3.plist
  COMMENT "art ui/pieces/ludo_piece_power_particle_3.plist"
  VERBATIM)
list(APPEND ludo_art_outputs ${ludo_power_particle})

# The playing pieces: one drawing in each pocket's colour (red, green, yellow, blue in pocket
# order), plain and wearing each power, whose badge art/templates/token_power_<power>.svg.inc adds:
# csd_resources/ui/pieces/ludo_piece_<pocket>.png and ludo_piece_with_power_<pocket>_<power>.png.
set(ludo_token_colours "#E53935" "#43A047" "#FDD835" "#1E88E5")
set(ludo_token_pocket 0)
foreach(BODY IN LISTS ludo_token_colours)
  set(BADGE "")
  set(svg ${ludo_art_work}/token_${ludo_token_pocket}.svg)
  configure_file(${ludo_art_root}/templates/token.svg.in ${svg} @ONLY)
  ludo_render_svg(${svg} ${LUDO_GENERATED_ASSETS_DIR}/csd_resources/ui/pieces/ludo_piece_${ludo_token_pocket}.png)
  foreach(power 1 2 3 4 9)
    set(badge ${ludo_art_root}/templates/token_power_${power}.svg.inc)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${badge})
    file(READ ${badge} BADGE)
    set(svg ${ludo_art_work}/token_${ludo_token_pocket}_${power}.svg)
    configure_file(${ludo_art_root}/templates/token.svg.in ${svg} @ONLY)
    ludo_render_svg(${svg}
      ${LUDO_GENERATED_ASSETS_DIR}/csd_resources/ui/pieces/ludo_piece_with_power_${ludo_token_pocket}_${power}.png)
  endforeach()
  math(EXPR ludo_token_pocket "${ludo_token_pocket} + 1")
endforeach()

# Packs SVG frames into the sheet <generated>/<rel>.plist + <rel>.png; frame names are the SVGs'
# names with ".png" (or the names given in FRAME_NAMES, in the same order).
function(ludo_pack_sheet rel)
  cmake_parse_arguments(ARG "" "" "SVGS;FRAME_NAMES" ${ARGN})
  string(REPLACE "/" "__" flat ${rel})
  set(frame_pngs)
  set(i 0)
  foreach(svg IN LISTS ARG_SVGS)
    if(ARG_FRAME_NAMES)
      list(GET ARG_FRAME_NAMES ${i} name)
    else()
      get_filename_component(name ${svg} NAME_WE)
    endif()
    math(EXPR i "${i} + 1")
    set(png ${ludo_art_work}/sheet_${flat}/${name}.png)
    get_filename_component(png_dir ${png} DIRECTORY)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${png_dir}
      COMMAND ${LUDO_RSVG} -f png -o ${png} ${svg}
      DEPENDS ${svg}
      VERBATIM)
    list(APPEND frame_pngs ${png})
  endforeach()
  set(sheet_plist ${LUDO_GENERATED_ASSETS_DIR}/${rel}.plist)
  set(sheet_png ${LUDO_GENERATED_ASSETS_DIR}/${rel}.png)
  get_filename_component(sheet_dir ${sheet_plist} DIRECTORY)
  add_custom_command(OUTPUT ${sheet_plist} ${sheet_png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${sheet_dir}
    COMMAND $<TARGET_FILE:art_tool> pack ${sheet_plist} ${sheet_png} --root ${ludo_art_work}/sheet_${flat} ${frame_pngs}
    DEPENDS ${frame_pngs} art_tool
    COMMENT "sprite sheet ${rel}.plist"
    VERBATIM)
  set(ludo_art_outputs ${ludo_art_outputs} ${sheet_plist} ${sheet_png} PARENT_SCOPE)
endfunction()

# Sprite sheets: every folder under art/sheets/ that holds SVGs.
file(GLOB_RECURSE ludo_sheet_svgs CONFIGURE_DEPENDS ${ludo_art_root}/sheets/*.svg)
set(ludo_sheet_dirs)
foreach(svg IN LISTS ludo_sheet_svgs)
  get_filename_component(dir ${svg} DIRECTORY)
  list(APPEND ludo_sheet_dirs ${dir})
endforeach()
list(REMOVE_DUPLICATES ludo_sheet_dirs)
foreach(dir IN LISTS ludo_sheet_dirs)
  file(RELATIVE_PATH rel ${ludo_art_root}/sheets ${dir})
  file(GLOB frames CONFIGURE_DEPENDS ${dir}/*.svg)
  list(SORT frames)
  ludo_pack_sheet(${rel} SVGS ${frames})
endforeach()

# The card deck "cards/cards.plist": frames "cards/<suit><rank>.png" (d, h, c, s; 1 to 13), the
# joker, the back and the highlight, the faces drawn from one template.
set(ludo_card_svgs)
set(ludo_card_names)
set(ludo_suit_d "<path d='M0 -14 L11 0 L0 14 L-11 0 Z'/>")
set(ludo_suit_h "<path d='M0 13 C-14 3 -14 -9 -7 -11 C-3 -12 -1 -9 0 -6 C1 -9 3 -12 7 -11 C14 -9 14 3 0 13 Z'/>")
set(ludo_suit_c "<circle cx='0' cy='-6' r='6'/><circle cx='-7' cy='3' r='6'/><circle cx='7' cy='3' r='6'/><path d='M-2 2 L2 2 L4 13 L-4 13 Z'/>")
set(ludo_suit_s "<path d='M0 -13 C-12 -2 -13 5 -7 8 C-4 9 -2 7 -1 5 L-4 13 L4 13 L1 5 C2 7 4 9 7 8 C13 5 12 -2 0 -13 Z'/>")
set(ludo_ranks A 2 3 4 5 6 7 8 9 10 J Q K)
foreach(suit d h c s)
  if(suit STREQUAL "d" OR suit STREQUAL "h")
    set(COLOR "#E53935")
  else()
    set(COLOR "#1B2340")
  endif()
  set(SUIT "${ludo_suit_${suit}}")
  foreach(n RANGE 1 13)
    math(EXPR index "${n} - 1")
    list(GET ludo_ranks ${index} RANK)
    set(svg ${ludo_art_work}/card_${suit}${n}.svg)
    configure_file(${ludo_art_root}/templates/card.svg.in ${svg} @ONLY)
    list(APPEND ludo_card_svgs ${svg})
    list(APPEND ludo_card_names "cards/${suit}${n}")
  endforeach()
endforeach()
list(APPEND ludo_card_svgs ${ludo_art_root}/templates/card_joker.svg ${ludo_art_root}/templates/card_back.svg
     ${ludo_art_root}/templates/card_highlight.svg)
list(APPEND ludo_card_names cards/Joker cards/back cards/cardhighlight)
ludo_pack_sheet(cards/cards SVGS ${ludo_card_svgs} FRAME_NAMES ${ludo_card_names})

# The leaderboard prizes' profile borders, one drawing in the colours of the place:
# downloadable/collectable/main_<collectable>.png, the pictures the border node shows until the
# downloaded ones arrive. NAME|RIM|GEM.
set(ludo_border_colours
  "PROFILE_BORDER_LEADERBOARD_RANK_1|#FFC83D|#E53935" "PROFILE_BORDER_LEADERBOARD_RANK_2|#F3E2BA|#1E88E5"
  "PROFILE_BORDER_LEADERBOARD_RANK_3|#FF8A3D|#43A047"
  "PROFILE_BORDER_DAILYLEADERBOARD_RANK_1|#FFC83D|#32C9AB" "PROFILE_BORDER_DAILYLEADERBOARD_RANK_2|#F3E2BA|#32C9AB"
  "PROFILE_BORDER_DAILYLEADERBOARD_RANK_3|#FF8A3D|#32C9AB" "PROFILE_BORDER_DAILYLEADERBOARD_RANK_4|#2B3A67|#32C9AB"
  "PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_1|#FFC83D|#8E5CC8" "PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_2|#F3E2BA|#8E5CC8"
  "PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_3|#FF8A3D|#8E5CC8" "PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_4|#2B3A67|#8E5CC8")
foreach(colours IN LISTS ludo_border_colours)
  string(REPLACE "|" ";" parts "${colours}")
  list(GET parts 0 NAME)
  list(GET parts 1 RIM)
  list(GET parts 2 GEM)
  set(svg ${ludo_art_work}/border_${NAME}.svg)
  configure_file(${ludo_art_root}/templates/profile_border.svg.in ${svg} @ONLY)
  ludo_render_svg(${svg} ${LUDO_GENERATED_ASSETS_DIR}/downloadable/collectable/main_${NAME}.png)
endforeach()

add_custom_target(ludo_art DEPENDS ${ludo_art_outputs})
add_dependencies(ludo_assets ludo_art)
