# Sets out_var to program as the Exec line of a menu entry names it: as it is, or quoted as the
# freedesktop.org desktop entry format asks when the path holds a blank or another reserved character.
function(dropvane_desktop_exec program out_var)
    if(program MATCHES "^[A-Za-z0-9/._+,:@=-]+$")
        set(${out_var} "${program}" PARENT_SCOPE)
        return()
    endif()
    # Inside quotes, " ` $ and \ take a backslash, and string values double every backslash again.
    string(REPLACE "\\" "\\\\\\\\" quoted "${program}")
    foreach(character "\"" "`" "$")
        string(REPLACE "${character}" "\\\\${character}" quoted "${quoted}")
    endforeach()
    # A literal % is written %% in an Exec line.
    string(REPLACE "%" "%%" quoted "${quoted}")
    set(${out_var} "\"${quoted}\"" PARENT_SCOPE)
endfunction()
