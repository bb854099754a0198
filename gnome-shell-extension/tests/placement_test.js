'use strict';

imports.searchPath.unshift(`${imports.system.programPath.replace(/\/tests\/[^/]*$/, '')}/zizeriv@orbel.com`);
imports.searchPath.unshift(imports.system.programPath.replace(/\/[^/]*$/, ''));
const {frameOrigin} = imports.placement;
const {equal, run} = imports.check;

run({
    'the frame lands where the surface point asked for lands, shadows or not'() {
        const cases = [
            // requested, frame, buffer, frame origin
            [{x: 100, y: 40}, {x: 0, y: 0}, {x: 0, y: 0}, {x: 100, y: 40}],
            [{x: 100, y: 40}, {x: 26, y: 23}, {x: 0, y: 0}, {x: 126, y: 63}],
            [{x: -1920, y: 0}, {x: 512, y: 300}, {x: 500, y: 290}, {x: -1908, y: 10}],
            [{x: 10.4, y: 10.6}, {x: 5, y: 5}, {x: 5, y: 5}, {x: 10, y: 11}],
        ];
        for (const [requested, frame, buffer, expected] of cases)
            equal(frameOrigin(requested, frame, buffer), expected, JSON.stringify([requested, frame, buffer]));
    },
});
