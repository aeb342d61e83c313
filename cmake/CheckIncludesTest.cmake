# Runs CheckIncludes.cmake on a small tree with one break of each rule and expects
# exactly those breaks, then on the same tree mended and expects it to pass.
#   cmake -DCHECKER=<CheckIncludes.cmake> -DWORK=<scratch folder> -P CheckIncludesTest.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
set(tree ${WORK}/tree)

function(put path)
  string(JOIN "\n" text ${ARGN})
  file(WRITE ${tree}/${path} "${text}\n")
endfunction()

# lib links base (nested is a library inside lib/); app links lib and has two layers,
# model below view; gui is GUI glue; build/ holds no CMakeLists.txt and is not scanned.
put(base/CMakeLists.txt "")
put(base/Base.h "#pragma once")
# baseui shares base's folder and owns Extra.h by name.
put(base/Extra.h "#pragma once")
put(lib/CMakeLists.txt "")
put(lib/Lib.h "#pragma once" "#include \"base/Base.h\"" "#include \"base/Extra.h\"")
put(lib/nested/CMakeLists.txt "")
put(lib/nested/Nested.h "#pragma once")
put(lib/Uses.cpp "// #include \"app/model/Model.h\" in a comment is no include"
                 "#include \"lib/Lib.h\"" "#include \"lib/nested/Nested.h\"" "#include <vector>")
put(app/CMakeLists.txt "")
put(app/model/Model.h "#pragma once" "#include \"lib/Lib.h\"" "#include <QString>")
put(app/model/Model.cpp "#include \"app/model/Model.h\"" "// a view include, reached by a relative path" "#include \"../view/View.h\"")
put(app/view/View.h "#pragma once" "#include \"app/model/Model.h\"")
put(app/view/View.cpp "  #  include \"app/view/View.h\"" "#include \"base/Base.h\"")
# A folder inside the model folder that the view layer claims for itself.
put(app/model/ui/Panel.h "#pragma once" "#include \"app/view/View.h\"")
put(app/model/Deep.cpp "#include \"app/model/ui/Panel.h\"")
put(app/tests/AppTest.cpp "#include \"app/view/View.h\"" "#include \"base/Base.h\"" "#include <QWidget>")
put(app/Loose.cpp "#include \"app/model/Model.h\"")
put(gui/CMakeLists.txt "")
put(gui/Glue.cpp "#include <QtWidgets/QWidget>" "#include \"lib/Lib.h\"")
put(build/Stray.cpp "#include <QWidget>")
# Two libraries share the folder two/, one layer each: high links low, not the reverse.
put(two/CMakeLists.txt "")
put(two/low/Low.h "#pragma once" "#include \"two/high/High.h\"")
put(two/high/High.h "#pragma once" "#include \"two/low/Low.h\"")

# The rules of the small tree; lib links libDeps.
function(write_rules libDeps)
  file(WRITE ${WORK}/rules.cmake "
set(LIBRARIES \"base;baseui;lib;nested;app;gui;twohigh;twolow\")
set(QT_FOLDERS \"gui\")
set(FOLDER_base \"base\")
set(FOLDER_baseui \"base\")
set(FILES_baseui \"base/Extra.h\")
set(FOLDER_lib \"lib\")
set(DEPS_lib \"${libDeps}\")
set(FOLDER_nested \"lib/nested\")
set(FOLDER_app \"app\")
set(DEPS_app \"lib\")
set(LAYERS_app \"model: model;view: view model/ui\")
set(FOLDER_gui \"gui\")
set(DEPS_gui \"lib\")
set(FOLDER_twohigh \"two\")
set(DEPS_twohigh \"twolow\")
set(LAYERS_twohigh \"high: high\")
set(FOLDER_twolow \"two\")
set(LAYERS_twolow \"low: low\")
")
endfunction()
write_rules(base)

function(run expectPass)
  set(expected "${ARGN}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${tree} -DRULES=${WORK}/rules.cmake -P ${CHECKER}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX MATCHALL "(^|\n)[^ \n]+: [^\n]*" found "${err}")
  list(TRANSFORM found STRIP)
  if(NOT found STREQUAL expected)
    string(REPLACE ";" "\n" expected "${expected}")
    string(REPLACE ";" "\n" found "${found}")
    message(FATAL_ERROR "expected:\n${expected}\nreported:\n${found}\nfull output:\n${err}")
  endif()
  if(expectPass AND NOT rc EQUAL 0)
    message(FATAL_ERROR "the mended tree failed:\n${err}")
  elseif(NOT expectPass AND rc EQUAL 0)
    message(FATAL_ERROR "the check passed a tree that breaks the rules")
  endif()
endfunction()

run(OFF
  "app/Loose.cpp: app/Loose.cpp is in no layer of app"
  "app/model/Deep.cpp:1: the model layer includes app/model/ui/Panel.h of the view layer above it"
  "app/model/Model.cpp:3: the model layer includes app/view/View.h of the view layer above it"
  "app/model/Model.h:3: Qt header <QString> outside the GUI glue (gui)"
  "app/view/View.cpp:2: includes base/Base.h of base, which app does not link"
  "lib/Lib.h:3: includes base/Extra.h of baseui, which lib does not link"
  "lib/Uses.cpp:3: includes lib/nested/Nested.h of nested, which lib does not link"
  "two/low/Low.h:2: includes two/high/High.h of twohigh, which twolow does not link")

file(REMOVE ${tree}/app/Loose.cpp ${tree}/app/model/Deep.cpp)
put(app/model/Model.cpp "#include \"app/model/Model.h\"")
put(app/model/Model.h "#pragma once" "#include \"lib/Lib.h\"")
put(app/view/View.cpp "#include \"app/view/View.h\"")
put(two/low/Low.h "#pragma once")
write_rules("base;baseui;nested")
run(ON "")
