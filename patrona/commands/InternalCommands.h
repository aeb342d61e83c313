#pragma once
// The main window's commands that change the kind of the current piece's internal
// elements: selected lines, arcs and circles to internal contours (263), all of them
// (264), selected internal contours to a line or a circle (265). Each is one undo step.

constexpr int ConvertSelectedToContoursCommandId = 263;
constexpr int ConvertAllToContoursCommandId = 264;
constexpr int ConvertContoursToLineCommandId = 265;
constexpr int ConvertToContoursStepStringId = 60085;
constexpr int ConvertToLineStepStringId = 60086;

// Whether the command is enabled; false for other ids.
bool UpdateInternalConversionCommand(int id);
// Runs the command on the current piece; false for other ids or without a current piece.
bool RunInternalConversionCommand(int id);
