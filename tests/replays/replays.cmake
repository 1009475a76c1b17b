# Golden replays: every tests/replays/*.replay (a level's, or an Up rung's) is played back by
# bubble-sim and must match shot for shot. bubble-sim-altered-rule is the same driver with one
# scoring rule changed on purpose; it must find the difference, which proves that the replays pin
# the rules.
add_executable(bubble-sim-altered-rule ${SIM_ENTRY_SOURCES} ${CMAKE_SOURCE_DIR}/Classes/board/ScoreRules.cpp)
# The altered object comes before the game library on the link line, so the library's own copy of
# the same functions is never pulled in.
target_compile_definitions(bubble-sim-altered-rule PRIVATE BUBBLE_ALTERED_RULE)
target_link_libraries(bubble-sim-altered-rule PRIVATE bubble_driver bubble_headless_app bubble_host)
if(TARGET bubble_fonts)
  target_link_libraries(bubble-sim-altered-rule PRIVATE bubble_fonts)  # labels measured as bubble-sim does
endif()

file(GLOB GOLDEN_REPLAYS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/replays/level-*.replay)
list(SORT GOLDEN_REPLAYS)

# Played in groups, many files to one driver process: a process start costs more than a replay.
# A failure names the file, the level and the first shot that differs.
function(add_replay_groups suffix size)
  set(options ${ARGN})
  set(group)
  list(LENGTH REPLAYS_TO_PLAY total)
  set(index 0)
  foreach(replay ${REPLAYS_TO_PLAY})
    list(APPEND group ${replay})
    math(EXPR index "${index} + 1")
    list(LENGTH group count)
    if(count EQUAL size OR index EQUAL total)
      list(GET group 0 first)
      list(GET group -1 last)
      string(REGEX REPLACE ".*level-([0-9]+)\\.replay$" "\\1" first ${first})
      string(REGEX REPLACE ".*level-([0-9]+)\\.replay$" "\\1" last ${last})
      add_test(NAME replay.levels_${first}-${last}${suffix} COMMAND bubble-sim replay ${group} ${options})
      set(group)
    endif()
  endforeach()
endfunction()

set(REPLAYS_TO_PLAY ${GOLDEN_REPLAYS})
if(BUBBLE_SANITIZE)
  # Under the sanitizers a replay runs several times slower, so they play a fixed spread: the
  # hand-made levels 1-20, every tenth level and every level that introduces a special kind
  # (tools/levelgen/plan.csv). The normal build plays every level.
  file(STRINGS ${CMAKE_SOURCE_DIR}/tools/levelgen/plan.csv intro_rows REGEX "^[0-9]+,[^,]*,[^,]*,[a-z0-9]+,")
  set(intro_levels)
  foreach(row ${intro_rows})
    string(REGEX REPLACE ",.*" "" level ${row})
    list(APPEND intro_levels ${level})
  endforeach()
  set(REPLAYS_TO_PLAY)
  foreach(replay ${GOLDEN_REPLAYS})
    string(REGEX REPLACE ".*level-0*([0-9]+)\\.replay$" "\\1" level ${replay})
    math(EXPR tenth "${level} % 10")
    list(FIND intro_levels ${level} intro)
    if(level LESS_EQUAL 20 OR tenth EQUAL 0 OR NOT intro EQUAL -1)
      list(APPEND REPLAYS_TO_PLAY ${replay})
    endif()
  endforeach()
  add_replay_groups("" 20)
else()
  add_replay_groups("" 55)
  # Reduced motion turns off decoration only: every level must come out the same with it on.
  add_replay_groups(".reduced_motion" 55 --reduced-motion)
endif()

# Up rungs (up-rung-NNN.replay): each comes from the level map through the ladder's start button,
# so the stage its rung draws is pinned as well as its shots. Few enough to play in every build.
file(GLOB UP_RUNG_REPLAYS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/replays/up-rung-*.replay)
list(SORT UP_RUNG_REPLAYS)
if(UP_RUNG_REPLAYS)
  add_test(NAME replay.up_rungs COMMAND bubble-sim replay ${UP_RUNG_REPLAYS})
  if(NOT BUBBLE_SANITIZE)
    add_test(NAME replay.up_rungs.reduced_motion COMMAND bubble-sim replay ${UP_RUNG_REPLAYS} --reduced-motion)
  endif()
  # Another frontier in the first rung's store draws another stage from the same seed: the game
  # entry must tell.
  list(GET UP_RUNG_REPLAYS 0 first_rung)
  add_test(NAME replay.up_rung_pins_the_stage_draw
           COMMAND sh -c "sed '1s/\"ml\":\"51\"/\"ml\":\"52\"/' $1 > $2 && out=$($0 replay $2); rc=$?; echo \"$out\"; [ $rc -eq 1 ] && echo \"$out\" | grep -q 'game 1: level [0-9]*, recorded'"
                   $<TARGET_FILE:bubble-sim> ${first_rung} ${CMAKE_CURRENT_BINARY_DIR}/up-rung-other-frontier.replay)
endif()

if(GOLDEN_REPLAYS)
  list(GET GOLDEN_REPLAYS 0 first_replay)
  add_test(NAME replay.detects_an_altered_rule
           COMMAND sh -c "out=$($0 replay $1); rc=$?; echo \"$out\"; [ $rc -eq 1 ] && echo \"$out\" | grep -q 'shot [0-9]*: .*score'"
                   $<TARGET_FILE:bubble-sim-altered-rule> ${first_replay})
endif()

# The window shows a golden replay as it was played (offscreen, at sixteen times the speed).
if(TARGET bubble-play AND GOLDEN_REPLAYS)
  add_test(NAME replay.shown_in_the_window COMMAND bubble-play --replay ${first_replay} --replay-speed 16)
  set_tests_properties(replay.shown_in_the_window PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/sdl/lsan.supp"
    PASS_REGULAR_EXPRESSION ", 0 stars left")
endif()
