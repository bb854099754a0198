// GNOME 45 and later load an extension as an ES module whose default export is an Extension.
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';
import {ZizerivShell} from './shell.js';

export default class ZizerivExtension extends Extension {
    enable() {
        this._shell = new ZizerivShell();
        this._shell.enable();
    }

    disable() {
        this._shell.disable();
        this._shell = null;
    }
}
