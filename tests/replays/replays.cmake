# Golden replays: every tests/replays/*.replay is played back by bubble-sim and must match shot for
# shot. bubble-sim-altered-rule is the same driver with one scoring rule changed on purpose; it
# must find the difference, which proves that the replays pin the rules.
add_executable(bubble-sim-altered-rule ${SIM_SOURCES} ${CMAKE_SOURCE_DIR}/Classes/board/ScoreRules.cpp)
# The altered object comes before the game library on the link line, so the library's own copy of
# the same functions is never pulled in.
target_compile_definitions(bubble-sim-altered-rule PRIVATE BUBBLE_ALTERED_RULE)
target_link_libraries(bubble-sim-altered-rule PRIVATE bubble_headless_app bubble_host)
if(TARGET bubble_sdl)
  target_link_libraries(bubble-sim-altered-rule PRIVATE bubble_sdl)
endif()

file(GLOB GOLDEN_REPLAYS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/replays/*.replay)
foreach(replay ${GOLDEN_REPLAYS})
  get_filename_component(name ${replay} NAME_WE)
  add_test(NAME replay.${name} COMMAND bubble-sim replay ${replay})
  add_test(NAME replay.${name}.reduced_motion COMMAND bubble-sim replay ${replay} --reduced-motion)
endforeach()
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
