/* exported init */
'use strict';

// The shell's own picture of the screen and its windows' frames are for its trusted callers; in the test shell the
// test is one.
class UnsafeMode {
    enable() {
        global.context.unsafe_mode = true;
    }

    disable() {
        global.context.unsafe_mode = false;
    }
}

function init() {
    return new UnsafeMode();
}
