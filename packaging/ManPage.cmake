# framlet_install_man_page(PAGE SECTION): installs packaging/PAGE, compressed as Debian's policy asks.
function(framlet_install_man_page page section)
  set(source ${PROJECT_SOURCE_DIR}/packaging/${page})
  set(copy ${CMAKE_CURRENT_BINARY_DIR}/${page})
  add_custom_command(OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND gzip -9nf ${copy}
    DEPENDS ${source}
    VERBATIM)
  add_custom_target(man-${page} ALL DEPENDS ${copy}.gz)
  install(FILES ${copy}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
