#pragma once

// Glyphs of the icon font that the editor merges into its text fonts, as
// UTF-8 string literals named by their code point, so that they join other
// literals: ICON_F0C7 " Save Scene".

#define ICON_F001 "\xef\x80\x81" // U+F001 music note
#define ICON_F002 "\xef\x80\x82" // U+F002 magnifier (search)
#define ICON_F008 "\xef\x80\x88" // U+F008 film strip
#define ICON_F00C "\xef\x80\x8c" // U+F00C check mark
#define ICON_F00D "\xef\x80\x8d" // U+F00D cross
#define ICON_F01E "\xef\x80\x9e" // U+F01E circular arrow right (redo)
#define ICON_F022 "\xef\x80\xa2" // U+F022 list in a frame
#define ICON_F024 "\xef\x80\xa4" // U+F024 flag
#define ICON_F028 "\xef\x80\xa8" // U+F028 loudspeaker
#define ICON_F030 "\xef\x80\xb0" // U+F030 camera
#define ICON_F03A "\xef\x80\xba" // U+F03A list
#define ICON_F044 "\xef\x81\x84" // U+F044 pen on square (edit)
#define ICON_F04B "\xef\x81\x8b" // U+F04B play
#define ICON_F04C "\xef\x81\x8c" // U+F04C pause
#define ICON_F04D "\xef\x81\x8d" // U+F04D stop
#define ICON_F055 "\xef\x81\x95" // U+F055 plus in a circle
#define ICON_F067 "\xef\x81\xa7" // U+F067 plus
#define ICON_F068 "\xef\x81\xa8" // U+F068 minus
#define ICON_F07B "\xef\x81\xbb" // U+F07B closed folder
#define ICON_F07C "\xef\x81\xbc" // U+F07C open folder
#define ICON_F085 "\xef\x82\x85" // U+F085 cogs
#define ICON_F0B0 "\xef\x82\xb0" // U+F0B0 filter funnel
#define ICON_F0B2 "\xef\x82\xb2" // U+F0B2 four arrows (move)
#define ICON_F0C1 "\xef\x83\x81" // U+F0C1 chain link
#define ICON_F0C5 "\xef\x83\x85" // U+F0C5 copy
#define ICON_F0C7 "\xef\x83\x87" // U+F0C7 floppy disk (save)
#define ICON_F0C8 "\xef\x83\x88" // U+F0C8 square
#define ICON_F0E2 "\xef\x83\xa2" // U+F0E2 circular arrow left (undo)
#define ICON_F0EA "\xef\x83\xaa" // U+F0EA clipboard (paste)
#define ICON_F0F3 "\xef\x83\xb3" // U+F0F3 bell
#define ICON_F0FE "\xef\x83\xbe" // U+F0FE plus in a square (add)
#define ICON_F146 "\xef\x85\x86" // U+F146 minus in a square (remove)
#define ICON_F14A "\xef\x85\x8a" // U+F14A check in a square
#define ICON_F14B "\xef\x85\x8b" // U+F14B pen in a square
#define ICON_F15B "\xef\x85\x9b" // U+F15B file
#define ICON_F1AE "\xef\x86\xae" // U+F1AE child
#define ICON_F1B2 "\xef\x86\xb2" // U+F1B2 cube
#define ICON_F1B3 "\xef\x86\xb3" // U+F1B3 cubes
#define ICON_F1C5 "\xef\x87\x85" // U+F1C5 image file
#define ICON_F1C6 "\xef\x87\x86" // U+F1C6 archive file
#define ICON_F1CE "\xef\x87\x8e" // U+F1CE circle notch
#define ICON_F1F8 "\xef\x87\xb8" // U+F1F8 bin (delete)
#define ICON_F24D "\xef\x89\x8d" // U+F24D clone
#define ICON_F358 "\xef\x8d\x98" // U+F358 arrow down in a circle (insert under)
#define ICON_F35A "\xef\x8d\x9a" // U+F35A arrow right in a circle (insert after)
#define ICON_F534 "\xef\x94\xb4" // U+F534 repeat (loop)
#define ICON_F53F "\xef\x94\xbf" // U+F53F palette
#define ICON_F56D "\xef\x95\xad" // U+F56D file with a down arrow
#define ICON_F56F "\xef\x95\xaf" // U+F56F file with an arrow in
#define ICON_F573 "\xef\x95\xb3" // U+F573 file with a signature (rename)
#define ICON_F5A1 "\xef\x96\xa1" // U+F5A1 square mark (profiler categories)
#define ICON_F65D "\xef\x99\x9d" // U+F65D folder with a minus
#define ICON_F65E "\xef\x99\x9e" // U+F65E folder with a plus
#define ICON_F6A9 "\xef\x9a\xa9" // U+F6A9 muted loudspeaker
#define ICON_F7FA "\xef\x9f\xba" // U+F7FA canvas (add canvas)
#define ICON_F810 "\xef\xa0\x90" // U+F810 variable
