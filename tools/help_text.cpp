// What `qorvel --help` and `qorvel help COMMAND` print.
#include "command_line.h"

namespace {

// Keeps the command's help as fixed strings and hands one out by name. The strings are private to
// this file; HelpText compares the command's name with those it knows and copies the matching text
// into the caller's string. The compiler joins adjacent literals into one, so each line must carry
// its own \n. The limits, defaults and exit statuses are plain prose, tied to the code by nothing,
// so a change of behaviour needs the same change made here by hand.
const char kOverview[] =
    "usage: qorvel COMMAND [ARGUMENTS]\n"
    "\n"
    "Draws pictures with the Qorvel32 library onto a canvas and writes PNG or BMP.\n"
    "\n"
    "commands:\n"
    "  draw FILE... [options]      BMP or GIF files (QDIB_DrawFile; QBMP_DrawMemFile\n"
    "                              with --memory); - reads standard input\n"
    "  draw MODULE --resource ID   a bitmap resource of a PE module (QDIB_Draw and\n"
    "                              its relatives); --resource all draws each\n"
    "  info FILE...                what the headers say, one line a file (--json)\n"
    "  info MODULE --resource ID   a resource's size, depth and colours\n"
    "  list MODULE...              every bitmap resource: id, size, depth, colours\n"
    "  demo [-o OUT.png]           a showcase of every export, from the samples\n"
    "  help [COMMAND]              this text, or a command's\n"
    "  --version                   the version of the command and its library\n"
    "\n"
    "Options take their values as --option VALUE or --option=VALUE; -- ends them.\n"
    "Pictures are read from regular files only: a FIFO or a device is refused at\n"
    "once (use - for a pipe).\n"
    "\n"
    "exit status: 0 done (a warning may say what the drawing lacks); 1 the library\n"
    "refused a picture (the command says why) or the canvas would be too large;\n"
    "2 a wrong command line; 3 a file could not be read or written. Nothing is\n"
    "written when a drawing is refused, and a failed write leaves what was there.\n";

// Both canvas limits are stated because either can be the one that refuses: 16384 x 16384 pixels
// of four bytes are 1,073,741,824 bytes, over 1000 MB although each side is allowed. In --cell
// each count comes before its index and indexes start at 0, so 1,0,1,0 is the whole picture and
// 2,1,1,0 is the second of two columns.
const char kDraw[] =
    "usage: qorvel draw FILE [-o OUT.png] [--at X,Y] [--canvas WxH]\n"
    "                   [--cell COLUMNS,COLUMN,ROWS,ROW] [--background COLOUR]\n"
    "                   [--memory] [--format png|bmp] [-q]\n"
    "       qorvel draw MODULE --resource ID|all [options]\n"
    "                   [--transparent | --pattern LEFT,TOP,RIGHT,BOTTOM |\n"
    "                    --merge OVERLAY_ID [--overlay-at X,Y]]\n"
    "       qorvel draw FILE... -o FOLDER/ [options]\n"
    "\n"
    "Draws FILE (.bmp or .gif, by QDIB_DrawFile) or bitmap resource ID of MODULE\n"
    "(by QDIB_Draw) at X,Y (0,0) on a canvas of COLOUR (white), and writes OUT\n"
    "(out.png; a .bmp name writes BMP).\n"
    "  -o OUT              the file to write; - is standard output (PNG unless\n"
    "                      --format bmp); a FOLDER/ takes one file a picture, named\n"
    "                      after it (MODULE-ID for resources)\n"
    "  FILE -              standard input: a BMP or GIF file, or a module\n"
    "  --format png|bmp    the format for standard output and folders\n"
    "  --cell C,N,R,W      one cell of the picture cut into C columns and R rows:\n"
    "                      column N, row W (1,0,1,0 is the whole picture); row 0\n"
    "                      is the bottom band of a bottom-up picture\n"
    "  --canvas WxH        the canvas size (each side up to 16384); without it the\n"
    "                      canvas fits the cell at X,Y (a GIF: its first image;\n"
    "                      --pattern: RIGHT x BOTTOM; --merge: the base); no canvas\n"
    "                      over 1000 MB is made\n"
    "  --background COLOUR #RRGGBB, RRGGBB or a CSS name (navy, rebeccapurple)\n"
    "  --memory            read FILE into memory, draw it by QBMP_DrawMemFile (an\n"
    "                      image shorter than the export would read is not passed)\n"
    "  --resource ID|all   a bitmap resource of MODULE; all: each, into a folder\n"
    "  --transparent       QDIB_DrawTransparent: the colour index of the first\n"
    "                      stored pixel stays unpainted\n"
    "  --pattern L,T,R,B   QDIB_DrawPattern: tile the rectangle with the picture,\n"
    "                      each row 20 pixels further in\n"
    "  --merge OVERLAY_ID  QDIB_MergeDraw: resource OVERLAY_ID painted into the\n"
    "  --overlay-at X,Y    picture at this point (0,0)\n"
    "  -q, --quiet         print no warnings\n"
    "\n"
    "Numbers are whole decimal numbers; anything else is refused. A GIF file is\n"
    "drawn as its first image only, whole, without transparency. Warnings say what\n"
    "a drawing drops: rows a file lacks, a GIF's later images, its transparency or\n"
    "missing colour table, a BMP's alpha, top-down run-length rows, a cell that\n"
    "lands outside the canvas or only partly on it. With many files, a progress\n"
    "line is shown on a terminal.\n";

// The BMP and GIF parts follow the order in which BmpLine and GifLine build their text, so a field
// moved there should move here too. The name prefix is for text only: with --json the object
// carries the name in its "file" field, however many files there are.
const char kInfo[] =
    "usage: qorvel info FILE... [--json]\n"
    "       qorvel info MODULE... --resource ID [--json]\n"
    "\n"
    "One line a file, prefixed with its name when there are several. First the\n"
    "size QDIB_GetFileInfo gives (for a GIF its logical screen; for a top-down BMP\n"
    "a negative height), then what the headers say. A BMP: the header form, bits\n"
    "a pixel, compression, colour table entries, row order, rows held against rows\n"
    "described, bfOffBits and the byte the rows are read from, alpha. A GIF: the\n"
    "version, the global colour table, the first image's rectangle, interlace, the\n"
    "colour table it uses, rows held, the number of images, the transparent index.\n"
    "A resource (QDIB_GetInfo): WIDTH x HEIGHT, BITS bits, COLOURS colours.\n"
    "A FILE or MODULE of - is read from standard input.\n"
    "  --json              one JSON object a line instead\n";

// The quoted form is the line ListCommand prints for a resource that could be measured, so the two
// must change together. With several modules that line starts with the module's name.
const char kList[] =
    "usage: qorvel list MODULE...\n"
    "\n"
    "Lists every bitmap resource (RT_BITMAP, numbered 1 to 65535) of a PE module:\n"
    "\"resource ID: WIDTH x HEIGHT, BITS bits, COLOURS colours\". Draw them all\n"
    "with qorvel draw MODULE --resource all -o FOLDER/.\n";

// The default output differs from draw's: demo.png here, out.png there.
const char kDemo[] =
    "usage: qorvel demo [-o OUT.png] [--samples DIR]\n"
    "\n"
    "Draws every kind of drawing the library does, in labelled panels, from the\n"
    "sample pictures in DIR (those installed beside the command), and writes OUT\n"
    "(demo.png; a .bmp name writes BMP).\n";

// The names in parentheses must be ones HelpText compares with, or a command offered here would
// get no text.
const char kHelp[] =
    "usage: qorvel help [COMMAND]\n"
    "\n"
    "Prints the overview, or the help of COMMAND (draw, info, list, demo).\n"
    "qorvel COMMAND --help does the same.\n";

}  // namespace

// Returns false for a name it does not know and leaves text as it was, so the caller has to look
// at the result before printing. Names match whole and by case: "draw" is found, "Draw" and "dra"
// are not. text must not be null, since each match assigns through it.
bool HelpText(const std::string& command, std::string* text) {
  // An empty name stands for help without a COMMAND.
  if (command.empty()) *text = kOverview;
  else if (command == "draw") *text = kDraw;
  else if (command == "info") *text = kInfo;
  else if (command == "list") *text = kList;
  else if (command == "demo") *text = kDemo;
  else if (command == "help") *text = kHelp;
  else return false;
  return true;
}
