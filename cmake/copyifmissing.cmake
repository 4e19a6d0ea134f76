# cmake -DFROM=a -DTO=b -P copyifmissing.cmake: copies a to b only when b does not exist, so a file
# an operator works in is never replaced by a build.
if(NOT EXISTS "${TO}")
  file(COPY_FILE "${FROM}" "${TO}.part")
  file(RENAME "${TO}.part" "${TO}")
  message(STATUS "Made ${TO} from the blank database")
endif()
