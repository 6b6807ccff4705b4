# Sounds: each effect is synthesised by sox from the recipe of its name in sounds/recipes.txt
# ("name: sox synth arguments [| effects]"), so every file sounds like what it stands for and no two
# are alike. MP3 is what the sound manager plays. -R seeds the noise generators alike on every build,
# so a noise recipe gives the same file (and the same loudness) each time.
find_program(LUDO_SOX sox REQUIRED)
set(ludo_sound_recipes ${CMAKE_CURRENT_SOURCE_DIR}/sounds/recipes.txt)
# The recipes become the build's commands when CMake runs: a changed recipe must run it again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ludo_sound_recipes})
file(STRINGS ${ludo_sound_recipes} ludo_recipe_lines REGEX "^[a-z0-9_]+:")
set(ludo_sound_outputs)
foreach(line IN LISTS ludo_recipe_lines)
  string(REGEX MATCH "^([a-z0-9_]+): *(.*)$" _ "${line}")
  set(name ${CMAKE_MATCH_1})
  set(recipe ${CMAKE_MATCH_2})
  string(REPLACE "|" ";" halves "${recipe}")
  list(GET halves 0 synth)
  list(LENGTH halves n)
  set(effects "")
  if(n GREATER 1)
    list(GET halves 1 effects)
  endif()
  separate_arguments(synth_args UNIX_COMMAND "${synth}")
  separate_arguments(effect_args UNIX_COMMAND "${effects}")
  set(out ${LUDO_GENERATED_ASSETS_DIR}/sounds/${name}.mp3)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LUDO_GENERATED_ASSETS_DIR}/sounds
    COMMAND ${LUDO_SOX} -R -q -n -r 44100 -c 1 -C 128 ${out} synth ${synth_args} ${effect_args}
    DEPENDS ${ludo_sound_recipes}
    COMMENT "sound ${name}.mp3"
    VERBATIM)
  list(APPEND ludo_sound_outputs ${out})
endforeach()
add_custom_target(ludo_sounds DEPENDS ${ludo_sound_outputs})
add_dependencies(ludo_assets ludo_sounds)
