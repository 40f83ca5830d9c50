# Copies one program into the kit, keeping its execute bits and leaving out its debug
# information (the kit is for distribution: the installer goes onto diskette 1); PAD4 pads the
# copy with zero bytes to a multiple of 4, so an archive appended to it starts on a 4-byte
# boundary.
file(COPY_FILE ${SRC} ${DST}.part)
if(STRIP)
  execute_process(COMMAND ${STRIP} --strip-debug ${DST}.part COMMAND_ERROR_IS_FATAL ANY)
endif()
if(MODE STREQUAL "PAD4")
  file(SIZE ${DST}.part size)
  math(EXPR padded "(${size} + 3) / 4 * 4")
  if(NOT padded EQUAL size)
    execute_process(COMMAND truncate -s ${padded} ${DST}.part COMMAND_ERROR_IS_FATAL ANY)
  endif()
endif()
file(CHMOD ${DST}.part PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
     GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(RENAME ${DST}.part ${DST})
