/* exported InputReplay, kLongestWithheldMs */
'use strict';

// While the shell holds the input through a hold of Alt, a key or button pressed then spoils the hold, and yet it
// was meant for the window under it: it is kept until it goes up and then handed back whole, press and release.
// Not sooner, since the seat drops a second press of a key or button that is already down. A key that went down
// before the hold began has reached the window already; its release only spoils the hold.
// An input is {device: 'keyboard' or 'pointer', code}.

// A release the shell never delivers (the screen locked, the device unplugged) must not keep the desktop's input:
// a press kept this long goes back as it is.
var kLongestWithheldMs = 2000;

var InputReplay = class {
    constructor() {
        this._withheld = new Map();  // by name: the input and when it went down (ms)
    }

    // A press is kept back, and the shell must hold the input until it goes up.
    get waiting() {
        return this._withheld.size > 0;
    }

    // Whether the hold is spoilt by it, and what to hand back to the window now.
    pressed(input, now = 0) {
        this._withheld.set(nameOf(input), {input, since: now});
        return {spoils: true, replay: null};
    }

    // The presses kept too long, no longer waited for: to hand back now.
    expired(now) {
        const late = [];
        for (const [name, {input, since}] of this._withheld) {
            if (now - since >= kLongestWithheldMs) {
                this._withheld.delete(name);
                late.push(input);
            }
        }
        return late;
    }

    released(input) {
        if (this._withheld.delete(nameOf(input)))
            return {spoils: false, replay: input};
        return {spoils: input.device === 'keyboard', replay: null};
    }

    clear() {
        this._withheld.clear();
    }
};

function nameOf(input) {
    return `${input.device} ${input.code}`;
}
