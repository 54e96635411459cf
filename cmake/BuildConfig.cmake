# Build configuration: container keys, the bit shuffle and the pack's web addresses.
# One generated header carries them to the game and to the data tool alike.
set(TILEBOX_KEY_SETTINGS      "MbQrTzLe" CACHE STRING "Key of tilebox.cfg and the save files (8 mixed-case letters)")
set(TILEBOX_KEY_COLLAPSE      "58203147" CACHE STRING "Key of the tile-collapse rule file (8 digits)")
set(TILEBOX_KEY_GRUSH         "KXVAPNDW" CACHE STRING "Key of the rotating-rows rule and demo files (8 capitals)")
set(TILEBOX_KEY_HELP          "hPdWsGoN" CACHE STRING "Key of the help pages (8 mixed-case letters)")
set(TILEBOX_KEY_PICTURE       "fAmRiBeL" CACHE STRING "Key of the picture blocks in clip files (8 mixed-case letters)")
# Bit shuffle T inside every byte: digit i names the source bit of output bit i.
# It must be its own inverse and not the identity.
set(TILEBOX_BIT_SHUFFLE       "53716042" CACHE STRING "Bit permutation applied to every byte around DES")
set(TILEBOX_HOME_URL          "https://www.example.org/" CACHE STRING "The makers' home page")
set(TILEBOX_PUBLISH_URL       "https://scores.example.org/top10.php" CACHE STRING "Score-publishing page")
set(TILEBOX_PUBLISH_CHECK_MASK "0x5A" CACHE STRING "Check mask of the published payload")
set(TILEBOX_PUBLISH_CHAIN_START "0x3C" CACHE STRING "Chain start byte of the published payload")
set(TILEBOX_PUBLISH_TABLE0 "17,201,88,3,140,66,250,9,121,45" CACHE STRING "Scramble table of the sliding-gem family")
set(TILEBOX_PUBLISH_TABLE1 "93,12,177,230,41,8,199,64,150,27" CACHE STRING "Scramble table of the tile-collapse family")
set(TILEBOX_PUBLISH_TABLE2 "5,111,242,36,180,73,19,222,97,160" CACHE STRING "Scramble table of the rotating-rows family")
foreach(i RANGE 0 7)
  set(TILEBOX_MORE_GAMES_URL${i} "https://www.example.org/games/${i}.html" CACHE STRING "More-games page ${i}")
endforeach()

foreach(key TILEBOX_KEY_SETTINGS TILEBOX_KEY_COLLAPSE TILEBOX_KEY_GRUSH TILEBOX_KEY_HELP TILEBOX_KEY_PICTURE)
  string(LENGTH "${${key}}" len)
  if(NOT len EQUAL 8)
    message(FATAL_ERROR "${key} must be 8 characters long")
  endif()
endforeach()

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildConfig.h.in
  ${PROJECT_BINARY_DIR}/generated/tilebox/BuildConfig.h @ONLY)
add_library(tilebox_config INTERFACE)
target_include_directories(tilebox_config INTERFACE ${PROJECT_BINARY_DIR}/generated)
