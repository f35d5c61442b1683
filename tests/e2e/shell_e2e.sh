#!/usr/bin/env bash
# The main window as a user sees it, the About dialog, and every way out of the program.
. "$VANTOREL_SOURCE/tests/e2e/lib.sh"

ABOUT_TITLE='О...'

e2e_start
# right of the animation panel, below the icon column; the window exists a moment before it
# is painted (a first run once caught the bare desktop)
deadline=$((SECONDS + 20))
while :; do
  shot=$(e2e_shot main-window)
  read -r r g b <<<"$(e2e_pixel "$shot" 380 380)"
  [ "$r $g $b" = "160 160 255" ] && break
  [ $SECONDS -lt $deadline ] || e2e_fail "client background is $r $g $b"
  sleep 0.2
done
# the caption is drawn: neither desktop nor client colour behind the title
read -r cr cg cb <<<"$(e2e_pixel "$shot" 300 6)"
read -r dr dg db <<<"$(e2e_pixel "$shot" 700 600)"
[ "$cr $cg $cb" != "$dr $dg $db" ] && [ "$cr $cg $cb" != "160 160 255" ] || e2e_fail "no caption drawn"
[ "$(e2e_text "$MAIN")" = "Лабораторные работы 2005 - ПО" ] || e2e_fail "title reads $(e2e_text "$MAIN")"
read -r h l t rr bb <<<"$(e2e_rect "$MAIN")"
[ "$l $t $rr $bb" = "0 0 400 400" ] || e2e_fail "main window at $l $t $rr $bb"

# Alt+H opens About; while it is open the accelerators do nothing
e2e_key alt+h
about=$(e2e_wait_window '#32770' "$ABOUT_TITLE") || e2e_fail "Alt+H opened no About dialog"
about=${about%% *}
e2e_shot about >/dev/null
luck=$(e2e_child "$about" "$IDC_ABOUT_LUCK")
[ -n "$luck" ] || e2e_fail "no button 101 in About"
[ "$(e2e_text "$luck")" = "Удачи!" ] || e2e_fail "button reads $(e2e_text "$luck")"
# Tab puts the focus on the button, its only stop, and Space held down presses it and gives it
# the mouse capture: once a button of an About has the capture, the dialog's thread has taken
# every key sent before, however late it came to them. Space let go then clicks it.
abouts() { e2e_probe windows | grep -c " #32770 .* $ABOUT_TITLE\$" || true; }
about_pressed() {
  local capture
  read -r _ _ _ capture _ <<<"$(e2e_probe gui "$about")"
  ABOUTS=$(abouts)
  [ "$ABOUTS" = 0 ] || { [ "${capture:-0}" != 0 ] && [ "$(e2e_text "$capture")" = "Удачи!" ]; }
}
e2e_wait_active "$about" || e2e_fail "About did not become active"
e2e_key alt+x alt+h Escape Tab
xdotool keydown space
pressed=0
e2e_within 20000 about_pressed && pressed=1
held=$(e2e_probe windows)
xdotool keyup space
[ "$pressed" = 1 ] || e2e_fail "Space held on the button did not press it"
[ "$ABOUTS" = 1 ] || e2e_fail "$ABOUTS About dialogs open after Alt+X, Alt+H and Esc"
e2e_has "^$about " <<<"$held" || e2e_fail "About closed by Alt+X, Alt+H or Esc"
e2e_has ' GeneralWindow ' <<<"$held" || e2e_fail "main window gone while About was open"
e2e_wait_gone "$about" 20000 || e2e_fail "Space on Удачи! did not close About"

# "О... ALT+H" on the menu bar opens it too, and a click on Удачи! closes it
e2e_click 196 31
about=$(e2e_wait_window '#32770' "$ABOUT_TITLE") || e2e_fail "О... ALT+H opened no About dialog"
about=${about%% *}
e2e_click_window "$(e2e_child "$about" "$IDC_ABOUT_LUCK")"
e2e_wait_gone "$about" 20000 || e2e_fail "Удачи! did not close About"

e2e_alt_x

# "Выход ALT+X" from the Файл menu
e2e_start
e2e_click 25 31
e2e_wait_window '#32768' '*' 20000 >/dev/null || e2e_fail "Файл did not open"
e2e_shot file-menu >/dev/null
e2e_click 45 50
e2e_expect_exit 0

# the close box
e2e_start
e2e_click 386 11
e2e_expect_exit 0

# Alt+F4
e2e_start
e2e_click 200 200
e2e_key alt+F4
e2e_expect_exit 0

# Alt+F4 while the window is being moved from its system menu ("Переместить", the second
# item): Wine's move loop takes the quit message with it, and the program ends all the same
e2e_start
e2e_key alt+space
e2e_wait_window '#32768' '*' 20000 >/dev/null || e2e_fail "Alt+Space opened no system menu"
e2e_key Down Return
# GetGUIThreadInfo's GUI_INMOVESIZE
moving() {
  local flags
  read -r flags _ <<<"$(e2e_probe gui "$MAIN")"
  [[ $flags =~ ^[0-9a-f]+$ ]] && [ $((0x$flags & 2)) = 2 ]
}
e2e_within 20000 moving || e2e_fail "Переместить started no move"
e2e_key alt+F4
e2e_expect_exit 0
echo "shell e2e passed"
