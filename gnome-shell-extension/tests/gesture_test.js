'use strict';

imports.searchPath.unshift(`${imports.system.programPath.replace(/\/tests\/[^/]*$/, '')}/zizeriv@orbel.com`);
imports.searchPath.unshift(imports.system.programPath.replace(/\/[^/]*$/, ''));
const {GestureTracker, PathThrottle} = imports.gesture;
const {equal, run} = imports.check;

const ALT = 8, SHIFT = 1;

function tracked(steps) {
    const reports = [];
    const tracker = new GestureTracker(ALT, report => reports.push(report.kind === 'cancelled'
        ? 'cancelled' : `${report.kind} ${report.x},${report.y}`));
    for (const [what, ...args] of steps)
        tracker[what](...args);
    return reports;
}

run({
    'points closer than the spacing to the last one passed on are dropped'() {
        const throttle = new PathThrottle(3);
        const admitted = [[0, 0], [1, 1], [2, 2], [2.1, 2.1], [3, 0], [3, 3]].filter(([x, y]) => throttle.admit(x, y));
        equal(admitted, [[0, 0], [3, 0], [3, 3]], 'admitted');
    },
    'Alt alone begins, the path is throttled and release ends'() {
        equal(tracked([['modifiersChanged', ALT, 10, 10], ['pointerMoved', 11, 10], ['pointerMoved', 13, 10],
            ['pointerMoved', 13, 14], ['modifiersChanged', 0, 13, 14]]),
        ['began 10,10', 'point 13,10', 'point 13,14', 'ended 13,14'], 'reports');
    },
    'Alt with another modifier, or a modifier added later, is no gesture'() {
        equal(tracked([['modifiersChanged', ALT | SHIFT, 0, 0], ['pointerMoved', 5, 5], ['modifiersChanged', 0, 5, 5]]),
            [], 'Shift+Alt');
        equal(tracked([['modifiersChanged', SHIFT, 0, 0], ['modifiersChanged', ALT | SHIFT, 0, 0],
            ['modifiersChanged', ALT, 0, 0], ['pointerMoved', 5, 5]]), [], 'Shift then Alt, Shift let go first');
        equal(tracked([['modifiersChanged', ALT, 0, 0], ['pointerMoved', 5, 0], ['modifiersChanged', ALT | SHIFT, 5, 0],
            ['modifiersChanged', ALT, 5, 0], ['modifiersChanged', 0, 5, 0]]), ['began 0,0', 'point 5,0', 'cancelled'],
        'Shift added while held');
    },
    'another key or a button cancels and the rest of that hold is silent'() {
        for (const what of ['keyPressed', 'buttonPressed']) {
            equal(tracked([['modifiersChanged', ALT, 0, 0], ['pointerMoved', 0, 5], [what], ['pointerMoved', 50, 50],
                ['modifiersChanged', 0, 50, 50]]), ['began 0,0', 'point 0,5', 'cancelled'], what);
        }
        equal(tracked([['keyPressed'], ['buttonPressed']]), [], 'outside a gesture');
    },
    // Alt+F, Alt+Tab, Alt and a click, Alt tapped: however quick, before the pointer moves nothing is told.
    'a hold ended or spoilt before the pointer moves is not told'() {
        for (const [what, steps] of [
            ['a key', [['keyPressed'], ['pointerMoved', 40, 40], ['modifiersChanged', 0, 40, 40]]],
            ['a button', [['buttonPressed'], ['pointerMoved', 40, 40], ['modifiersChanged', 0, 40, 40]]],
            ['Shift', [['modifiersChanged', ALT | SHIFT, 0, 0], ['modifiersChanged', ALT, 0, 0],
                ['pointerMoved', 40, 40]]],
            ['a tap', [['modifiersChanged', 0, 0, 0], ['pointerMoved', 40, 40]]],
            ['a move to where Alt went down', [['pointerMoved', 0, 0], ['keyPressed']]],
        ])
            equal(tracked([['modifiersChanged', ALT, 0, 0], ...steps]), [], what);
    },
    'nothing while paused; pausing mid-gesture cancels it'() {
        equal(tracked([['setCircling', false], ['modifiersChanged', ALT, 0, 0], ['pointerMoved', 9, 9],
            ['modifiersChanged', 0, 9, 9]]), [], 'paused');
        equal(tracked([['modifiersChanged', ALT, 0, 0], ['pointerMoved', 0, 4], ['setCircling', false],
            ['modifiersChanged', 0, 0, 4]]), ['began 0,0', 'point 0,4', 'cancelled'], 'paused while held');
        equal(tracked([['modifiersChanged', ALT, 0, 0], ['setCircling', false], ['setCircling', true],
            ['pointerMoved', 9, 9]]), [], 'paused and resumed before the first move');
        equal(tracked([['setCircling', false], ['modifiersChanged', ALT, 0, 0], ['setCircling', true],
            ['pointerMoved', 9, 9], ['modifiersChanged', 0, 9, 9], ['modifiersChanged', ALT, 1, 1],
            ['pointerMoved', 1, 5]]),
        ['began 1,1', 'point 1,5'], 'resumed while held: only the next press begins');
    },
});
