/* exported cases, equal, run */
'use strict';

// A few named cases, each a function that throws on a fault; the process exits non-zero if any did.
let failures = 0;

function equal(actual, expected, what) {
    const a = JSON.stringify(actual), e = JSON.stringify(expected);
    if (a !== e)
        throw new Error(`${what}: got ${a}, expected ${e}`);
}

function run(cases) {
    for (const [name, body] of Object.entries(cases)) {
        try {
            body();
            print(`ok ${name}`);
        } catch (error) {
            failures++;
            printerr(`FAIL ${name}: ${error.message}\n${error.stack}`);
        }
    }
    imports.system.exit(failures ? 1 : 0);
}
