#pragma once

namespace zalindo {

/// Makes the game's own widgets known to assistive tools (screen readers, through AT-SPI on Linux
/// and UI Automation on Windows) by the accessible interfaces Qt asks an installed factory for:
/// - a Shape that is a choice is a radio button named by its accessibleName, checked while it is
///   the chosen one, with a press action that presses it as the left button would; any other
///   Shape is drawing, as any plain widget is;
/// - a LabelTable is a pane holding one table (its labels: the headers, then the rows' cells,
///   read row by row, each cell knowing its row and column) and its other controls; the frames
///   around its headers are left out.
///
/// The widgets call it as they are made, before anything asks for their interface; calling it
/// again changes nothing.
void InstallAccessibleInterfaces();

} // namespace zalindo
