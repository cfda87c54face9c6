# Warnings as errors on our own code only; system headers stay quiet.
function(zorvo_target_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-missing-field-initializers)
  if(EMSCRIPTEN)
    # The web toolchain's coroutines are the experimental ones (engine/core/Coroutine.h).
    # Its clang also counts hidden overloads of virtual functions under -Wall, which GCC does not.
    target_compile_options(${target} PRIVATE -Wno-deprecated-experimental-coroutine -Wno-overloaded-virtual)
  endif()
  if(ZORVO_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC's flow analysis under the sanitizers reports uninitialised members inside the standard
    # library (std::function in <regex>) that are not; the plain builds keep the warning as an error.
    target_compile_options(${target} PRIVATE -Wno-error=maybe-uninitialized)
  endif()
endfunction()

if(ZORVO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
