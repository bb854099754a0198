/* exported stripesOf */
'use strict';

// A picture is encoded in horizontal stripes side by side: `count` of them for `rows` rows, from the top, as even
// as whole rows allow, none empty while there are rows enough.
function stripesOf(rows, count) {
    return Array.from({length: count}, (_, i) => {
        const y = Math.floor(i * rows / count);
        return {y, height: Math.floor((i + 1) * rows / count) - y};
    });
}
