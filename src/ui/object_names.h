// The object names (QObject::objectName) of the widgets and actions that
// tests and tools look up, in one place: the windows set them from here and
// the tests find the widgets through here, so a rename is checked by the
// compiler.
//
// A box made once per row or load is named by its role and its number,
// through Numbered(): Numbered(kLengthBox, 3) is "lengthBox3".
#pragma once

#include <QString>

namespace gorva::names {

// The main window.
inline constexpr char kMainWindow[] = "mainWindow";
inline constexpr char kClientArea[] = "clientArea";
inline constexpr char kDimensionsGroup[] = "dimensionsGroup";  // «Размеры»: lengths and heights
inline constexpr char kCountsGroup[] = "countsGroup";          // counts, supports, support angle
inline constexpr char kLengthTitle[] = "lengthTitle";          // "a"
inline constexpr char kLowerHeightTitle[] = "lowerHeightTitle";  // "h1"
inline constexpr char kPostHeightTitle[] = "postHeightTitle";  // "h2"
inline constexpr char kLoadNodeTitle[] = "loadNodeTitle";      // "n"
inline constexpr char kLoadForceTitle[] = "loadForceTitle";    // "P"
inline constexpr char kLoadAngleTitle[] = "loadAngleTitle";    // "Угол"
inline constexpr char kPanelCountLabel[] = "panelCountLabel";  // "N"
inline constexpr char kLoadCountLabel[] = "loadCountLabel";    // "Np"
inline constexpr char kSupportALabel[] = "supportALabel";      // "A"
inline constexpr char kSupportBLabel[] = "supportBLabel";      // "B"
inline constexpr char kSupportAngleLabel[] = "supportAngleLabel";  // "Угол В"
inline constexpr char kPanelCountBox[] = "panelCountBox";
inline constexpr char kLoadCountBox[] = "loadCountBox";
inline constexpr char kSupportABox[] = "supportABox";
inline constexpr char kSupportBBox[] = "supportBBox";
inline constexpr char kSupportAngleBox[] = "supportAngleBox";
inline constexpr char kTrussView[] = "trussView";

// The rows made at run time, numbered from 1.
inline constexpr char kPanelNumberLabel[] = "panelNumberLabel";
inline constexpr char kLengthBox[] = "lengthBox";
inline constexpr char kLowerHeightBox[] = "lowerHeightBox";
inline constexpr char kPostHeightBox[] = "postHeightBox";
inline constexpr char kLoadNodeBox[] = "loadNodeBox";
inline constexpr char kLoadForceBox[] = "loadForceBox";
inline constexpr char kLoadAngleBox[] = "loadAngleBox";

inline QString Numbered(const char* role, int i) { return QString::fromLatin1(role) + QString::number(i); }

// The menus and their actions.
inline constexpr char kMenuBar[] = "menuBar";
inline constexpr char kFileMenu[] = "fileMenu";
inline constexpr char kOpenAction[] = "openAction";
inline constexpr char kSaveAction[] = "saveAction";
inline constexpr char kSolveAction[] = "solveAction";
inline constexpr char kHelpAction[] = "helpAction";
inline constexpr char kSymmetricAction[] = "symmetricAction";
inline constexpr char kShapeMenu[] = "shapeMenu";
inline constexpr char kLinearShapeAction[] = "linearShapeAction";
inline constexpr char kParabolaShapeAction[] = "parabolaShapeAction";
inline constexpr char kCircleShapeAction[] = "circleShapeAction";
inline constexpr char kMizesShapeAction[] = "mizesShapeAction";
inline constexpr char kExtraMenu[] = "extraMenu";  // «Дополнительно»
inline constexpr char kDeflectionCheckAction[] = "deflectionCheckAction";
inline constexpr char kPdfReportAction[] = "pdfReportAction";
inline constexpr char kSvgPictureAction[] = "svgPictureAction";
inline constexpr char kInfluenceAction[] = "influenceAction";
inline constexpr char kEditMenu[] = "editMenu";  // «Правка»
inline constexpr char kUndoAction[] = "undoAction";
inline constexpr char kRedoAction[] = "redoAction";
inline constexpr char kCloseAction[] = "closeAction";

// The file dialogs of the main window.
inline constexpr char kOpenDialog[] = "openDialog";
inline constexpr char kSaveDialog[] = "saveDialog";
inline constexpr char kPdfDialog[] = "pdfDialog";
inline constexpr char kSvgDialog[] = "svgDialog";

// The spin box: its text and its buttons.
inline constexpr char kSpinText[] = "spinText";
inline constexpr char kSpinUpButton[] = "spinUpButton";
inline constexpr char kSpinDownButton[] = "spinDownButton";

// The results window.
inline constexpr char kForceGrid[] = "forceGrid";
inline constexpr char kReactionsTitle[] = "reactionsTitle";  // " Реакции опор"
inline constexpr char kReactionsLine[] = "reactionsLine";    // "Xa=…, Ya=…, Yb=…"
inline constexpr char kDeltaTitle[] = "deltaTitle";          // "EF Delt ="
inline constexpr char kDeltaBox[] = "deltaBox";
inline constexpr char kResultsTabs[] = "resultsTabs";
inline constexpr char kResultsTablePage[] = "resultsTablePage";      // the table above
inline constexpr char kForceDiagramView[] = "forceDiagramView";      // «Схема усилий»
inline constexpr char kDisplacementsPage[] = "displacementsPage";    // «Перемещения узлов»
inline constexpr char kDisplacementGrid[] = "displacementGrid";
inline constexpr char kModulusBox[] = "modulusBox";                  // E, MPa
inline constexpr char kAreaBox[] = "areaBox";                        // A, cm²
inline constexpr char kDisplacementReason[] = "displacementReason";  // why there are none
inline constexpr char kDeformedShapeView[] = "deformedShapeView";    // «Деформированная схема»
inline constexpr char kDeformationFactorBox[] = "deformationFactorBox";

// The about window.
inline constexpr char kAboutPanel[] = "aboutPanel";
inline constexpr char kProgramIcon[] = "programIcon";
inline constexpr char kProductName[] = "productName";
inline constexpr char kVersion[] = "version";
inline constexpr char kCopyright[] = "copyright";
inline constexpr char kComments[] = "comments";
inline constexpr char kOkButton[] = "okButton";

// The deflection check window.
inline constexpr char kDeflectionCheckWindow[] = "deflectionCheckWindow";
inline constexpr char kWorksheetCaption[] = "worksheetCaption";
inline constexpr char kWorksheetGrid[] = "worksheetGrid";
inline constexpr char kSumLabel[] = "sumLabel";
inline constexpr char kDeltaLabel[] = "deltaLabel";
inline constexpr char kAgreementLabel[] = "agreementLabel";
inline constexpr char kLargestFirstButton[] = "largestFirstButton";

// The copy commands of a table (table_copy.h).
inline constexpr char kCopyAction[] = "copyAction";
inline constexpr char kCopyAllAction[] = "copyAllAction";

// The influence lines window.
inline constexpr char kInfluenceWindow[] = "influenceWindow";

}  // namespace gorva::names
