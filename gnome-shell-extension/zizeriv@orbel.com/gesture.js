/* exported GestureTracker, PathThrottle, kMinimumSpacing */
'use strict';

// The gesture rules keep points at least this far apart (logical pixels): closer ones only add noise to the loop.
var kMinimumSpacing = 3;

// Passes a point on only when it lies at least the spacing away from the last one passed on.
var PathThrottle = class {
    constructor(spacing = kMinimumSpacing) {
        this._spacing = spacing;
        this._last = null;
    }

    reset() {
        this._last = null;
    }

    admit(x, y) {
        if (this._last) {
            const dx = x - this._last[0], dy = y - this._last[1];
            if (dx * dx + dy * dy < this._spacing * this._spacing)
                return false;
        }
        this._last = [x, y];
        return true;
    }
};

// From the modifier state, the keys, the buttons and the pointer to what the application hears: Alt pressed with
// no other modifier begins, the path follows, Alt released ends; another key or a button cancels, and the rest of
// that hold is silent. Nothing at all while paused. `modifiers` are the shell's masks without the lock bits.
// The beginning is told with the first move of the pointer: a hold that another key, a button or its own release
// ends before then is Alt used for something else, or nothing, and is not told at all.
var GestureTracker = class {
    constructor(altMask, report) {
        this._altMask = altMask;
        this._report = report;
        this._throttle = new PathThrottle();
        this._circling = true;
        this._held = null;
        this._active = false;
        this._altHeld = false;
    }

    get active() {
        return this._active;
    }

    // Alt is held alone and this hold may yet become a gesture, told or not.
    get holding() {
        return this._active || this._held !== null;
    }

    setCircling(enabled) {
        if (!enabled && this._active)
            this._cancel();
        this._held = null;
        this._circling = enabled;
    }

    modifiersChanged(modifiers, x, y) {
        const altAlone = modifiers === this._altMask;
        const altHeld = (modifiers & this._altMask) !== 0;
        const pressed = altAlone && !this._altHeld;
        this._altHeld = altHeld;
        if (!this._circling)
            return;
        if (this._active && !altHeld) {
            this._active = false;
            this._report({kind: 'ended', x, y});
        } else if (this._active && !altAlone) {
            this._cancel();
        } else if (pressed) {
            this._held = [x, y];
        } else if (!altAlone) {
            this._held = null;
        }
    }

    pointerMoved(x, y) {
        if (this._held && (x !== this._held[0] || y !== this._held[1])) {
            const [heldX, heldY] = this._held;
            this._held = null;
            this._active = true;
            this._throttle.reset();
            this._throttle.admit(heldX, heldY);
            this._report({kind: 'began', x: heldX, y: heldY});
        }
        if (this._active && this._throttle.admit(x, y))
            this._report({kind: 'point', x, y});
    }

    keyPressed() {
        this._held = null;
        if (this._active)
            this._cancel();
    }

    buttonPressed() {
        this._held = null;
        if (this._active)
            this._cancel();
    }

    _cancel() {
        this._active = false;
        this._report({kind: 'cancelled'});
    }
};
