/* exported init */
'use strict';

// GNOME 43 and 44 load an extension through init(); the shell itself is the same for every version.
const Me = imports.misc.extensionUtils.getCurrentExtension();
const {ZizerivShell} = Me.imports.shell;

function init() {
    return new ZizerivShell();
}
