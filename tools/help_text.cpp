// What `qorvel --help` and `qorvel help COMMAND` print.
#include "command_line.h"

namespace {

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
    "\n"
    "exit status: 0 done, 1 the library refused a picture, 2 a wrong command line, 3 a file could not be read\n"
    "or written. Nothing is written when the library refuses.\n";

const char kDraw[] =
    "usage: qorvel draw FILE [-o OUT.png] [--at X,Y] [--cell COLUMNS,COLUMN,ROWS,ROW] [--canvas WxH]\n"
    "                        [--background COLOUR] [--memory]\n"
    "       qorvel draw MODULE --resource ID [-o OUT.png] [--at X,Y] [--cell COLUMNS,COLUMN,ROWS,ROW]\n"
    "                        [--canvas WxH] [--background COLOUR]\n"
    "                        [--transparent | --pattern LEFT,TOP,RIGHT,BOTTOM | --merge OVERLAY_ID [--overlay-at X,Y]]\n"
    "\n"
    "Draws FILE (.bmp or .gif, by QDIB_DrawFile) or bitmap resource ID of MODULE (by QDIB_Draw) at X,Y (0,0)\n"
    "onto a canvas of the colour COLOUR (#RRGGBB, white), and writes OUT (out.png, or out.bmp where built\n"
    "without libpng; a .bmp name writes BMP).\n"
    "  --cell C,N,R,W      one cell of a picture cut into C columns and R rows: column N, row W (1,0,1,0 is the\n"
    "                      whole picture); row 0 is the bottom band of a bottom-up picture\n"
    "  --canvas WxH        the canvas size; without it the canvas fits the cell at X,Y (a GIF's first image\n"
    "                      too when it is larger than its screen); --pattern: RIGHT x BOTTOM\n"
    "  --memory            read FILE into memory and draw it by QBMP_DrawMemFile (BMP files)\n"
    "  --transparent       QDIB_DrawTransparent: the colour index of the first stored pixel stays unpainted\n"
    "  --pattern L,T,R,B   QDIB_DrawPattern: tile the rectangle with the picture, each row 20 pixels further in\n"
    "  --merge OVERLAY_ID  QDIB_MergeDraw: the picture with resource OVERLAY_ID painted into it at\n"
    "  --overlay-at X,Y    this point of the picture (0,0); the result lands at the canvas's corner\n"
    "Numbers are whole decimal numbers; anything else is refused.\n";

const char kInfo[] =
    "usage: qorvel info FILE\n"
    "       qorvel info MODULE --resource ID\n"
    "\n"
    "Prints the size of a BMP or GIF file (QDIB_GetFileInfo; for a GIF its logical screen, for a top-down BMP a\n"
    "negative height) as \"WIDTH x HEIGHT\", or of bitmap resource ID of MODULE (QDIB_GetInfo) as\n"
    "\"WIDTH x HEIGHT, BITS bits, COLOURS colours\".\n";

const char kDemo[] =
    "usage: qorvel demo [-o OUT.png] [--samples DIR]\n"
    "\n"
    "Draws every kind of drawing the library does, from the sample pictures in DIR (those of the build), in\n"
    "labelled panels, and writes OUT (demo.png, or demo.bmp where built without libpng; a .bmp name writes BMP).\n";

const char kHelp[] =
    "usage: qorvel help [COMMAND]\n"
    "\n"
    "Prints the overview, or the help of COMMAND (draw, info, demo). `qorvel COMMAND --help` does the same.\n";

}  // namespace

bool HelpText(const std::string& command, std::string* text) {
  if (command.empty()) *text = kOverview;
  else if (command == "draw") *text = kDraw;
  else if (command == "info") *text = kInfo;
  else if (command == "demo") *text = kDemo;
  else if (command == "help") *text = kHelp;
  else return false;
  return true;
}
