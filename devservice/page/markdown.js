// Renders a model's answer, Markdown with formulas, as DOM nodes. The text is untrusted: it only ever becomes text
// nodes and the few elements made here, never markup; no link, image or attribute comes from it. Formulas go to
// KaTeX (without trust) when it is loaded, else show as their TeX source.
(() => {
  "use strict";

  const kDeepestList = 6;
  const kDeepestEmphasis = 3;
  const kLongestFormula = 5000;

  function element(tag, className) {
    const node = document.createElement(tag);
    if (className) node.className = className;
    return node;
  }

  // Formulas as KaTeX set them, by their TeX: an answer being written sets its last block again and again, and
  // answers repeat their formulas. A copy costs a fraction of setting one.
  const kFormulasKept = 300;
  const setFormulas = new Map();

  function formula(tex, display) {
    const key = `${display ? "D" : "I"}${tex}`;
    const kept = setFormulas.get(key);
    if (kept) return kept.cloneNode(true);
    const node = element(display ? "div" : "span", display ? "math math-display" : "math");
    if (window.katex && tex.length <= kLongestFormula) {
      try {
        window.katex.render(tex, node, {
          displayMode: display, throwOnError: false, trust: false, strict: "ignore", maxExpand: 500, maxSize: 40,
        });
        setFormulas.set(key, node.cloneNode(true));
        if (setFormulas.size > kFormulasKept) setFormulas.delete(setFormulas.keys().next().value);
        return node;
      } catch (failure) {
        node.replaceChildren();
      }
    }
    node.classList.add("math-source");
    node.textContent = tex;
    return node;
  }

  // Sets a short answer out of sight once, so that the first real one finds KaTeX's fonts loaded and the engine
  // warm. It lies in view, hidden, for blocks out of view are not laid out.
  function warmUp() {
    if (!window.katex) return;
    const box = element("div", "answer-text");
    box.setAttribute("aria-hidden", "true");
    box.style.cssText = "position: fixed; left: 0; top: 0; width: 100%; visibility: hidden; pointer-events: none;";
    document.body.append(box);
    new AnswerText(box).show("### Warm\n\nThe rate $\\frac{d}{dx} f(g(x)) = f'(g(x))\\,g'(x)$ holds.\n\n" +
      "$$\\int_0^{1} \\sqrt{x^2 + 1}\\,dx = \\sum_{k=0}^{\\infty} \\binom{n}{k} \\frac{x^k}{k!}$$\n\n- **one**\n", true);
    void box.offsetHeight;
    box.remove();
  }

  // Inline text: code, formulas, strong and emphasis. `pending` marks the tail of an answer still being written: an
  // opened formula or code span there is held back until it closes, rather than shown half.
  class Inline {
    constructor(text, pending) {
      this.text = text;
      this.pending = pending;
      this.noCloserFrom = new Map();  // delimiter → position after which it never closes
    }

    closer(delimiter, from, accepts) {
      const none = this.noCloserFrom.get(delimiter);
      if (none !== undefined && from >= none) return -1;
      for (let at = this.text.indexOf(delimiter, from); at >= 0; at = this.text.indexOf(delimiter, at + 1)) {
        if (!accepts || accepts(at)) return at;
      }
      this.noCloserFrom.set(delimiter, from);
      return -1;
    }

    // Appends the nodes of text[start, end) to `parent`; answers false when the rest is held back.
    render(parent, start, end, depth) {
      const text = this.text;
      let plain = "";
      const flush = () => {
        if (plain) parent.append(document.createTextNode(plain));
        plain = "";
      };
      let i = start;
      while (i < end) {
        const c = text[i];
        const next = text[i + 1];
        let opener = null;
        if (c === "\\" && (next === "(" || next === "[")) opener = next === "(" ? ["\\(", "\\)", false] : ["\\[", "\\]", true];
        else if (c === "$" && next === "$") opener = ["$$", "$$", true];
        else if (c === "$" && next !== undefined && !/\s/.test(next)) opener = ["$", "$", false];
        if (opener) {
          const [open, close, display] = opener;
          // A $…$ formula ends at the next "$", which must follow a non-space and precede no digit, so that "$5 and
          // $10" stays money.
          const single = open === "$";
          const next$ = single ? text.indexOf("$", i + 1) : -1;
          const at = single
            ? (next$ > i + 1 && next$ < end && !/\s/.test(text[next$ - 1]) && !/[0-9$]/.test(text[next$ + 1] || "") ? next$ : -1)
            : this.closer(close, i + open.length, (p) => p < end);
          if (at > i + open.length - (single ? 0 : 1)) {
            flush();
            parent.append(formula(text.slice(i + open.length, at), display));
            i = at + close.length;
            continue;
          }
          if (this.pending) {
            flush();
            return false;
          }
        } else if (c === "`") {
          const at = this.closer("`", i + 1, (p) => p < end);
          if (at > i) {
            flush();
            parent.append(Object.assign(element("code"), { textContent: text.slice(i + 1, at) }));
            i = at + 1;
            continue;
          }
          if (this.pending) {
            flush();
            return false;
          }
        } else if ((c === "*" || c === "_") && depth < kDeepestEmphasis) {
          const strong = next === c;
          const mark = strong ? c + c : c;
          const wordy = (p) => /[A-Za-z0-9]/.test(text[p] || "");
          const opens = !/\s/.test(text[i + mark.length] || " ") && (c === "*" || !wordy(i - 1));
          const at = opens ? this.closer(mark, i + mark.length + 1, (p) =>
            p < end && !/\s/.test(text[p - 1]) && (c === "*" || !wordy(p + mark.length)) &&
            (strong || text[p + 1] !== c)) : -1;
          if (at > 0) {
            flush();
            const inner = element(strong ? "strong" : "em");
            this.render(inner, i + mark.length, at, depth + 1);
            parent.append(inner);
            i = at + mark.length;
            continue;
          }
        } else if (c === "\\" && next !== undefined && /[\\`*_$#\-+.!()[\]{}]/.test(next)) {
          plain += next;
          i += 2;
          continue;
        }
        plain += c;
        i += 1;
      }
      flush();
      return true;
    }
  }

  function inline(parent, text, pending) {
    new Inline(text, pending).render(parent, 0, text.length, 0);
    return parent;
  }

  const kFence = /^\s{0,3}(```|~~~)/;
  const kHeading = /^\s{0,3}(#{1,6})\s+(.*?)\s*#*\s*$/;
  const kItem = /^(\s*)([-*+]|\d{1,9}[.)])\s+(.*)$/;

  // The answer's blocks, each with the source it was made from: a paragraph, heading, list, code or formula block.
  function blocksOf(source) {
    const lines = source.split(/\r\n|\r|\n/);
    const blocks = [];
    let i = 0;
    while (i < lines.length) {
      const line = lines[i];
      if (!line.trim()) {
        i += 1;
        continue;
      }
      const start = i;
      let kind = "paragraph";
      const fence = kFence.exec(line);
      const trimmed = line.trim();
      if (fence) {
        kind = "code";
        i += 1;
        while (i < lines.length && !lines[i].trim().startsWith(fence[1])) i += 1;
        i += 1;
      } else if (trimmed.startsWith("$$") || trimmed.startsWith("\\[")) {
        kind = "formula";
        const close = trimmed.startsWith("$$") ? "$$" : "\\]";
        if (trimmed.length < 4 || !trimmed.slice(2).includes(close)) {
          i += 1;
          while (i < lines.length && !lines[i].includes(close)) i += 1;
        }
        i += 1;
      } else if (kHeading.test(line)) {
        kind = "heading";
        i += 1;
      } else if (kItem.test(line)) {
        kind = "list";
        i += 1;
        while (i < lines.length && lines[i].trim() && !kHeading.test(lines[i]) && !kFence.test(lines[i])) i += 1;
      } else {
        i += 1;
        while (i < lines.length && lines[i].trim() && !kHeading.test(lines[i]) && !kFence.test(lines[i]) &&
               !kItem.test(lines[i]) && !lines[i].trim().startsWith("$$")) {
          i += 1;
        }
      }
      blocks.push({ kind, lines: lines.slice(start, Math.min(i, lines.length)) });
    }
    return blocks;
  }

  function renderList(lines, pending) {
    const box = element("div", "list-block");
    const stack = [];  // the open lists, outermost first: {indent, ordered, list, item}
    for (const line of lines) {
      const item = kItem.exec(line);
      let top = stack[stack.length - 1];
      if (!item) {
        if (top && top.item) inline(top.item, " " + line.trim(), pending);
        continue;
      }
      const indent = item[1].replace(/\t/g, "    ").length;
      const ordered = /\d/.test(item[2]);
      while (stack.length > 0 && stack[stack.length - 1].indent > indent) stack.pop();
      top = stack[stack.length - 1];
      // Beyond the deepest level, items stay at the deepest.
      const tooDeep = top && indent > top.indent && stack.length >= kDeepestList;
      if (!tooDeep && (!top || indent > top.indent || top.ordered !== ordered)) {
        if (top && indent <= top.indent) stack.pop();
        const parent = stack[stack.length - 1];
        const list = element(ordered ? "ol" : "ul");
        (parent && parent.item ? parent.item : box).append(list);
        stack.push({ indent, ordered, list, item: null });
        top = stack[stack.length - 1];
      }
      top.item = element("li");
      inline(top.item, item[3], pending);
      top.list.append(top.item);
    }
    return box;
  }

  function renderBlock(block, pending) {
    const text = block.lines.join("\n");
    switch (block.kind) {
      case "heading": {
        const [, marks, title] = kHeading.exec(block.lines[0]);
        // The panel's own headings are larger: the answer's begin at the third level.
        return inline(element(`h${Math.min(6, Math.max(3, marks.length))}`), title, pending);
      }
      case "code": {
        const pre = element("pre");
        const closed = block.lines.length > 1 && kFence.test(block.lines[block.lines.length - 1]);
        pre.append(Object.assign(element("code"), {
          textContent: block.lines.slice(1, closed ? -1 : undefined).join("\n"),
        }));
        return pre;
      }
      case "formula": {
        const trimmed = text.trim();
        const close = trimmed.startsWith("$$") ? "$$" : "\\]";
        const end = trimmed.indexOf(close, 2);
        if (end < 0) return pending ? element("div", "math-waiting") : inline(element("p"), text, false);
        const after = trimmed.slice(end + 2).trim();
        const node = formula(trimmed.slice(2, end), true);
        if (!after) return node;
        const box = element("div");
        box.append(node, inline(element("p"), after, pending));
        return box;
      }
      case "list": return renderList(block.lines, pending);
      default: return inline(element("p"), text, pending);
    }
  }

  // An answer that grows as it is written: each finished block is rendered once; only the last one, which may still
  // change, is rendered again. The container shows this answer alone: an earlier one's text, an attempt tried
  // again say, goes at once.
  class AnswerText {
    constructor(container) {
      this.container = container;
      this.rendered = [];  // {key, node}
      container.replaceChildren();
    }

    show(source, finished) {
      const blocks = blocksOf(source);
      const nodes = [];
      blocks.forEach((block, index) => {
        const last = index === blocks.length - 1;
        const key = `${block.kind}\u0000${block.lines.join("\n")}`;
        const kept = this.rendered[index];
        const pending = last && !finished;
        if (kept && kept.key === key && !kept.pending) {
          nodes.push(kept);
          return;
        }
        nodes.push({ key, pending, node: renderBlock(block, pending) });
      });
      const changed = nodes.length !== this.rendered.length || nodes.some((n, i) => n !== this.rendered[i]);
      this.rendered = nodes;
      if (changed) this.container.replaceChildren(...nodes.map((n) => n.node));
    }
  }

  window.OrbelMarkdown = {
    AnswerText, warmUp, render: (container, source) => new AnswerText(container).show(source, true),
  };
})();
