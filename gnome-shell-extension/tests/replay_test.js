'use strict';

imports.searchPath.unshift(`${imports.system.programPath.replace(/\/tests\/[^/]*$/, '')}/zizeriv@orbel.com`);
imports.searchPath.unshift(imports.system.programPath.replace(/\/[^/]*$/, ''));
const {InputReplay, kLongestWithheldMs} = imports.replay;
const {equal, run} = imports.check;

const F = {device: 'keyboard', code: 33}, G = {device: 'keyboard', code: 34}, LEFT = {device: 'pointer', code: 1};

// Each step a press (+) or release (-) of an input; what the hold hears and what goes back, step by step.
function played(steps) {
    const replay = new InputReplay();
    return steps.map(([sign, input]) => {
        const {spoils, replay: back} = sign === '+' ? replay.pressed(input) : replay.released(input);
        return `${spoils ? 'spoils' : '-'} ${back ? back.code : '-'} ${replay.waiting ? 'waiting' : 'free'}`;
    });
}

run({
    'a press spoils the hold and goes back whole once it goes up'() {
        for (const input of [F, LEFT])
            equal(played([['+', input], ['-', input]]), ['spoils - waiting', `- ${input.code} free`], input.device);
    },
    'presses that overlap each go back at their own release'() {
        equal(played([['+', F], ['+', G], ['-', F], ['-', G]]),
            ['spoils - waiting', 'spoils - waiting', '- 33 waiting', '- 34 free'], 'F, G');
    },
    // Its press went to the window before the hold began.
    'the release of a key pressed before spoils the hold and gives nothing back'() {
        equal(played([['-', F]]), ['spoils - free'], 'key');
        equal(played([['-', LEFT]]), ['- - free'], 'button');
    },
    'a press whose release never comes goes back after a while, and the input is free'() {
        const replay = new InputReplay();
        replay.pressed(F, 1000);
        replay.pressed(LEFT, 1500);
        equal(replay.expired(1000 + kLongestWithheldMs - 1), [], 'not yet');
        equal(replay.expired(1000 + kLongestWithheldMs), [F], 'the first');
        equal(replay.waiting, true, 'the click still waited for');
        equal(replay.expired(1500 + kLongestWithheldMs), [LEFT], 'the click');
        equal(replay.waiting, false, 'free');
        equal(replay.released(F), {spoils: true, replay: null}, 'its late release hands back nothing again');
    },
    'a key and a button of one code are told apart'() {
        const button33 = {device: 'pointer', code: 33};
        equal(played([['+', F], ['-', button33], ['-', F]]), ['spoils - waiting', '- - waiting', '- 33 free'],
            'replays');
    },
});
