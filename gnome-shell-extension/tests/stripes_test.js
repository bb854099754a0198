'use strict';

imports.searchPath.unshift(`${imports.system.programPath.replace(/\/tests\/[^/]*$/, '')}/zizeriv@orbel.com`);
imports.searchPath.unshift(imports.system.programPath.replace(/\/[^/]*$/, ''));
const {stripesOf} = imports.stripes;
const {equal, run} = imports.check;

run({
    'the stripes cover every row once, in order, none empty'() {
        for (const [rows, count] of [[720, 8], [721, 8], [8, 8], [1440, 3], [97, 1]]) {
            const stripes = stripesOf(rows, count);
            equal(stripes.length, count, `${rows}/${count} count`);
            equal(stripes.every((stripe, i) => stripe.y === (i ? stripes[i - 1].y + stripes[i - 1].height : 0)),
                true, `${rows}/${count} adjoining from the top`);
            equal(stripes.at(-1).y + stripes.at(-1).height, rows, `${rows}/${count} to the bottom`);
            equal(Math.max(...stripes.map(s => s.height)) - Math.min(...stripes.map(s => s.height)) <= 1, true,
                `${rows}/${count} even`);
        }
    },
});
