// What `qorvel --help` and `qorvel help COMMAND` print.
#include "command_line.h"

namespace {

// The adjacent literals join into one string that is printed as it stands, so each line carries
// its own \n. The text is only a description: the command names listed here must be kept in step
// with the branches of HelpText below, and the exit statuses with the code that returns them.
const char kOverview[] =
    "usage: qorvel COMMAND [ARGUMENTS]\n"
    "\n"
    "Draws pictures with the Qorvel32 library onto a canvas and writes it as PNG (or BMP).\n"
    "\n"
    "commands:\n"
    "  draw FILE [options]                 a BMP or GIF file (QDIB_DrawFile, or QBMP_DrawMemFile with --memory)\n"
    "  draw MODULE --resource ID [options] a bitmap resource of a PE module (QDIB_Draw and its relatives)\n"
    "  info FILE | info MODULE --resource ID\n"
    "                                      the picture's size (for a resource also depth and colours)\n"
    "  demo [-o OUT.png]                   a showcase of every export, drawn from the bundled samples\n"
    "  help [COMMAND]                      this text, or a command's\n"
    "  --version                           the version of the command and its library\n"
    "\n"
    "Options take their values as --option VALUE or --option=VALUE; -- ends the options.\n"
    "exit status: 0 done (a warning may say what the drawing lacks), 1 the library refused a picture (the\n"
    "command says why) or the canvas would be too large, 2 a wrong command line, 3 a file could not be read or\n"
    "written. Nothing is written when a drawing is refused, and a failed write leaves what was there.\n";

// Values in plain parentheses after an option or argument, such as (0,0) or (out.png), are its
// defaults. Cell columns and rows count from 0, as 1,0,1,0 for the whole picture shows, so 4,3,1,0
// names the last of four columns. The promise of a row count for short files is kept by
// DrawnFileWarnings, and the choice of PNG or BMP by WriteImage; a change to either belongs here
// too.
const char kDraw[] =
    "usage: qorvel draw FILE [-o OUT.png] [--at X,Y] [--cell COLUMNS,COLUMN,ROWS,ROW] [--canvas WxH]\n"
    "                        [--background COLOUR] [--memory]\n"
    "       qorvel draw MODULE --resource ID [-o OUT.png] [--at X,Y] [--cell COLUMNS,COLUMN,ROWS,ROW]\n"
    "                        [--canvas WxH] [--background COLOUR]\n"
    "                        [--transparent | --pattern LEFT,TOP,RIGHT,BOTTOM | --merge OVERLAY_ID [--overlay-at X,Y]]\n"
    "\n"
    "Draws FILE (.bmp or .gif, by QDIB_DrawFile) or bitmap resource ID of MODULE (by QDIB_Draw) at X,Y (0,0)\n"
    "onto a canvas of the colour COLOUR (#RRGGBB, white), and writes OUT (out.png; a .bmp name writes BMP).\n"
    "  --cell C,N,R,W      one cell of a picture cut into C columns and R rows: column N, row W (1,0,1,0 is the\n"
    "                      whole picture); row 0 is the bottom band of a bottom-up picture\n"
    "  --canvas WxH        the canvas size (each side up to 16384); without it the canvas fits the cell at X,Y\n"
    "                      (a GIF: its first image, not its screen; --pattern: RIGHT x BOTTOM; --merge: the\n"
    "                      base). A drawing larger than 16384 on a side needs --canvas; no canvas over 1000 MB\n"
    "                      is made\n"
    "  --memory            read FILE into memory and draw it by QBMP_DrawMemFile (BMP files)\n"
    "  --transparent       QDIB_DrawTransparent: the colour index of the first byte of the rows (the first\n"
    "                      stored pixel) stays unpainted\n"
    "  --pattern L,T,R,B   QDIB_DrawPattern: tile the rectangle with the picture, each row 20 pixels further in\n"
    "  --merge OVERLAY_ID  QDIB_MergeDraw: the picture with resource OVERLAY_ID painted into it at\n"
    "  --overlay-at X,Y    this point of the picture (0,0); the result lands at the canvas's corner\n"
    "Numbers are whole decimal numbers; anything else is refused.\n"
    "A GIF file is drawn as its first image only, whole (--cell is ignored), without transparency. A file\n"
    "shorter than its header describes is drawn with a warning that says how many rows it held; so is a cell,\n"
    "pattern or overlay that draws nothing.\n";

// A GIF has two sizes, and the text has to keep them apart: the logical screen, which info prints,
// and the first image, which draw shows. GifLayout likewise holds them in separate fields,
// screenWidth and imageWidth among them.
const char kInfo[] =
    "usage: qorvel info FILE\n"
    "       qorvel info MODULE --resource ID\n"
    "\n"
    "Prints the size of a BMP or GIF file (QDIB_GetFileInfo; for a GIF its logical screen, which may differ\n"
    "from the first image that draw shows; for a top-down BMP a negative height) as \"WIDTH x HEIGHT\", or of bitmap resource ID of MODULE (QDIB_GetInfo) as\n"
    "\"WIDTH x HEIGHT, BITS bits, COLOURS colours\".\n";

// The .bmp rule for OUT is the same one that draw describes, so the two texts should change
// together.
const char kDemo[] =
    "usage: qorvel demo [-o OUT.png] [--samples DIR]\n"
    "\n"
    "Draws every kind of drawing the library does, from the sample pictures in DIR (those of the build), in\n"
    "labelled panels, and writes OUT (demo.png; a .bmp name writes BMP).\n";

// The list in parentheses leaves out help itself, although HelpText answers to that name as well.
const char kHelp[] =
    "usage: qorvel help [COMMAND]\n"
    "\n"
    "Prints the overview, or the help of COMMAND (draw, info, demo). `qorvel COMMAND --help` does the same.\n";

}  // namespace

// Picks a text by exact, case-sensitive name: "draw" is found, "Draw" is not. An unknown name
// returns false and leaves *text as it was, so the caller has to test the result before printing.
// text must not be null. A new command needs a branch here, a line in kOverview and a place in the
// list of kHelp.
bool HelpText(const std::string& command, std::string* text) {
  // An empty name stands for no command given and selects the overview, so it does not count as
  // unknown.
  if (command.empty()) *text = kOverview;
  else if (command == "draw") *text = kDraw;
  else if (command == "info") *text = kInfo;
  else if (command == "demo") *text = kDemo;
  else if (command == "help") *text = kHelp;
  else return false;
  return true;
}
