// What the extension takes from GNOME 45's ui/main.js, doing nothing.
export const wm = {allowKeybinding() {}};
export function pushModal() {
    return {};
}
export function popModal() {}
