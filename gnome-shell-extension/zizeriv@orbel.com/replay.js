/* exported InputReplay */
'use strict';

// While the shell holds the input through a hold of Alt, a key or button pressed then spoils the hold, and yet it
// was meant for the window under it: it is kept until it goes up and then handed back whole, press and release.
// Not sooner, since the seat drops a second press of a key or button that is already down. A key that went down
// before the hold began has reached the window already; its release only spoils the hold.
// An input is {device: 'keyboard' or 'pointer', code}.
var InputReplay = class {
    constructor() {
        this._withheld = new Set();
    }

    // A press is kept back, and the shell must hold the input until it goes up.
    get waiting() {
        return this._withheld.size > 0;
    }

    // Whether the hold is spoilt by it, and what to hand back to the window now.
    pressed(input) {
        this._withheld.add(nameOf(input));
        return {spoils: true, replay: null};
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
