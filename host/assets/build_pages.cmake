# Runs the pages' production build into a folder of the build tree.
# cmake -DWEB=... -DNPM=... -DPAGES=... -DKIT=... -DSTAMP=... -P build_pages.cmake

if(NOT EXISTS ${WEB}/node_modules)
  message(STATUS "web/node_modules is missing: installing the locked packages")
  execute_process(COMMAND ${NPM} ci --no-audit --no-fund --loglevel=error
    WORKING_DIRECTORY ${WEB} RESULT_VARIABLE installed)
  if(NOT installed EQUAL 0)
    message(FATAL_ERROR "npm ci failed in ${WEB}")
  endif()
endif()

# web/tsconfig.json extends the generated .svelte-kit/tsconfig.json, which a fresh clone lacks and
# the build below writes elsewhere (its own work folder per build tree): make it first.
execute_process(COMMAND ${NPM} exec --no -- svelte-kit sync
  WORKING_DIRECTORY ${WEB} RESULT_VARIABLE synced OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT synced EQUAL 0)
  message(FATAL_ERROR "svelte-kit sync failed in ${WEB}:\n${output}")
endif()

file(REMOVE_RECURSE ${PAGES})
set(ENV{VARNEL_PAGES_DIR} ${PAGES})
set(ENV{VARNEL_KIT_DIR} ${KIT})
execute_process(COMMAND ${NPM} run --silent build
  WORKING_DIRECTORY ${WEB} RESULT_VARIABLE built OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "The pages did not build:\n${output}")
endif()
if(NOT EXISTS ${PAGES}/index.html OR NOT EXISTS ${PAGES}/splash.html)
  message(FATAL_ERROR "The pages' build left no index.html and splash.html in ${PAGES}")
endif()
file(TOUCH ${STAMP})
