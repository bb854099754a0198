// The explanation page inside the client's HUD panel. The client calls window.__orbelTranslateStart(payload) and
// window.__orbelVideoFrameSnap(dataUrl); the page reports to the client's "orbelHud" message handler.
(() => {
  "use strict";

  const state = JSON.parse(document.getElementById("orbel-state").textContent);
  const signedIn = typeof state.email === "string";
  const byId = (id) => document.getElementById(id);
  let latestRequest = 0;
  let playingClip = null;

  function post(message) {
    const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.orbelHud;
    if (handler) handler.postMessage(message);
  }

  function show(view) {
    for (const id of ["idle-view", "signed-out-view", "answer-view"]) byId(id).hidden = id !== view;
  }

  function showUsage(weekly) {
    if (!weekly || typeof weekly.remainingPct !== "number") return;
    const pct = Math.max(0, Math.min(100, weekly.remainingPct));
    byId("allowance").hidden = false;
    byId("allowance").title = `${Math.round(pct)}% of this week's explanations left · ${weekly.resetLabel}`;
    byId("allowance-fill").style.width = `${pct}%`;
    byId("allowance-fill").classList.toggle("low", pct <= 15);
    byId("allowance-text").textContent = `${Math.round(pct)}% left`;
  }

  function reportUsage(weekly) {
    if (!weekly || typeof weekly.remainingPct !== "number") return;
    showUsage(weekly);
    post({ type: "usageUpdated", remainingPct: weekly.remainingPct, resetLabel: weekly.resetLabel });
  }

  function rangeLabel(clip) {
    if (clip.whole) return "Full";
    const format = (seconds) => {
      const s = Math.max(0, Math.trunc(seconds));
      return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, "0")}`;
    };
    return `${format(clip.start)}\u2013${format(clip.end)}`;
  }

  function embedAddress(clip) {
    const query = ["rel=0", "modestbranding=1", "playsinline=1", "autoplay=1"];
    if (!clip.whole) {
      if (clip.start >= 1) query.push(`start=${clip.start}`);
      if (clip.start + 2 < clip.end) query.push(`end=${clip.end}`);
    }
    return `${state.videoEmbedOrigin}/embed/${encodeURIComponent(clip.videoId)}?${query.join("&")}`;
  }

  function element(tag, className, text) {
    const node = document.createElement(tag);
    if (className) node.className = className;
    if (text !== undefined) node.textContent = text;
    return node;
  }

  const kStar = '<svg viewBox="0 0 16 16" aria-hidden="true"><path d="M8 1.6l1.9 4 4.4.5-3.3 3 .9 4.3L8 11.2l-3.9 2.2.9-4.3-3.3-3 4.4-.5z"/></svg>';

  function renderClips(clips) {
    const list = byId("clips");
    list.replaceChildren();
    for (const clip of clips) {
      const row = element("div", "clip");
      row.dataset.clipId = clip.id;
      const main = element("button", "clip-main");
      main.type = "button";
      const play = element("span", "clip-play");
      play.innerHTML = '<svg viewBox="0 0 12 12" aria-hidden="true"><path d="M2 1l9 5-9 5z"/></svg>';
      const text = element("span", "clip-text");
      text.append(element("span", "clip-title", clip.title));
      const meta = element("span", "clip-meta");
      meta.append(element("span", "clip-concept", clip.concept));
      if (clip.channel) meta.append(document.createTextNode(` · ${clip.channel}`));
      text.append(meta);
      main.append(play, text, element("span", "clip-range", rangeLabel(clip)));
      main.addEventListener("click", () => playClip(clip));
      const star = element("button", "clip-star");
      star.type = "button";
      star.innerHTML = kStar;
      const showSaved = () => {
        star.classList.toggle("saved", clip.saved);
        star.title = clip.saved ? "Remove from Saved" : "Save to your library";
        star.setAttribute("aria-pressed", String(clip.saved));
      };
      showSaved();
      star.addEventListener("click", () => toggleSaved(clip, showSaved));
      row.append(main, star);
      const item = element("li");
      item.append(row);
      list.append(item);
    }
    byId("clips-block").hidden = clips.length === 0;
  }

  // Saves or unsaves a clip in the library, then tells the client what the library now holds.
  async function toggleSaved(clip, showSaved) {
    const wanted = !clip.saved;
    try {
      const saved = await fetch("/api/translate/clips", {
        method: "POST",
        headers: { "content-type": "application/json" },
        body: JSON.stringify({ ...clip, saved: wanted }),
        credentials: "same-origin",
      });
      if (!saved.ok) throw new Error(`status ${saved.status}`);
      clip.saved = wanted;
      showSaved();
      const library = await (await fetch("/api/translate/clips", { credentials: "same-origin" })).json();
      if (Array.isArray(library.clips)) post({ type: "clipsLibraryUpdated", clips: library.clips });
    } catch (failure) {
      showError("The clip could not be saved. Try again in a moment.");
    }
  }

  function playClip(clip) {
    playingClip = clip;
    const frame = element("iframe");
    frame.src = embedAddress(clip);
    frame.allow = "accelerometer; autoplay; clipboard-write; encrypted-media; gyroscope; picture-in-picture";
    frame.allowFullscreen = true;
    frame.referrerPolicy = "strict-origin-when-cross-origin";
    byId("player-frame").replaceChildren(frame);
    byId("player-caption").textContent = `${clip.concept} · ${rangeLabel(clip)}`;
    byId("player-block").hidden = false;
    for (const row of document.querySelectorAll(".clip")) row.classList.toggle("playing", row.dataset.clipId === clip.id);
    byId("player-block").scrollIntoView({ behavior: "smooth", block: "nearest" });
  }

  function stopClip() {
    playingClip = null;
    byId("player-frame").replaceChildren();
    byId("player-block").hidden = true;
    for (const row of document.querySelectorAll(".clip")) row.classList.remove("playing");
  }

  // A formula reads as one piece: no line break inside brackets, beside an operator between spaces, or within a
  // term such as f′(g(x)). The pieces go in spans that do not wrap; the rest of the text wraps as usual.
  function textWithFormulas(text) {
    let depth = 0;
    let kept = "";
    for (const character of String(text)) {
      if ("([{".includes(character)) depth += 1;
      if (")]}".includes(character)) depth = Math.max(0, depth - 1);
      kept += character === " " && depth > 0 ? "\u00a0" : character;
    }
    kept = kept.replace(/ ([=+\u2212\-\u00b7\u00d7\u2192<>\u2264\u2265]) /g, "\u00a0$1\u00a0");
    return kept.split(/( )/).map((part) =>
      /[\u00a0()[\]{}]/.test(part) ? element("span", "formula", part) : document.createTextNode(part));
  }

  function renderExplanation(answer) {
    byId("concept").textContent = answer.concept;
    const sections = byId("sections");
    sections.replaceChildren();
    answer.sections.forEach((section, index) => {
      const box = element("div", index === 0 ? "section lead" : "section");
      const text = element("p");
      text.append(...textWithFormulas(section.text));
      box.append(element("h3", "", section.heading), text);
      sections.append(box);
    });
    byId("explanation").hidden = false;
  }

  function showError(text, options = {}) {
    const box = byId("error");
    box.replaceChildren(element("div", "", text));
    const actions = [];
    if (options.signIn) actions.push(["Sign in", "primary", () => post({ type: "openAccount" })]);
    if (options.retry) actions.push(["Try again", options.signIn ? "secondary" : "primary", options.retry]);
    if (options.catalog) actions.push(["Show the study catalog's answer", "secondary", options.catalog]);
    if (actions.length > 0) {
      const row = element("div", "message-actions");
      for (const [label, kind, action] of actions) {
        const button = element("button", kind, label);
        button.type = "button";
        button.addEventListener("click", action);
        row.append(button);
      }
      box.append(row);
    }
    box.hidden = false;
  }

  // The loading bars' sweep is stepped from here rather than by a CSS animation, so that it runs only while the bars
  // show on a visible page: a hidden HUD runs nothing of the page's own.
  const kShimmerSteps = 8;
  const kShimmerStepMs = 200;
  let shimmerTimer = 0;

  function updateShimmer() {
    const loading = byId("loading");
    const running = !loading.hidden && !document.hidden;
    if (running === (shimmerTimer !== 0)) return;
    if (running) {
      let phase = 0;
      shimmerTimer = setInterval(() => {
        phase = (phase + 1) % kShimmerSteps;
        loading.style.setProperty("--shimmer-phase", String(phase));
      }, kShimmerStepMs);
    } else {
      clearInterval(shimmerTimer);
      shimmerTimer = 0;
    }
  }

  function showLoading(shown) {
    byId("loading").hidden = !shown;
    updateShimmer();
  }

  // The picture of the answer on show. A hidden panel keeps it packed and its image element empty; shown again, the
  // card gets it back.
  let picture = null;

  function showPicture() {
    byId("capture-image").src = picture.dataUrl();
  }

  function packPicture() {
    if (!picture) return;
    picture.pack();
    byId("capture-image").removeAttribute("src");
  }

  function beginAnswer(shown, question) {
    show("answer-view");
    picture = shown;
    showPicture();
    byId("capture").hidden = shown.empty;
    byId("question").textContent = question;
    for (const id of ["explanation", "notice", "error", "clips-block", "follow-up", "answer-note"]) byId(id).hidden = true;
    byId("sections").replaceChildren();
    byId("turns").replaceChildren();
    showLoading(true);
    byId("content").scrollTop = 0;
  }

  // An answer holds a concept and a few sections; anything larger is no answer of this service.
  const kAnswerTimeoutMs = 45000;
  const kLargestAnswerBytes = 2 * 1024 * 1024;

  class AnswerFailure extends Error {}

  async function readBody(response, signal) {
    const declared = Number(response.headers.get("content-length"));
    if (declared > kLargestAnswerBytes) throw new AnswerFailure("The Orbel service sent an answer too large to show.");
    if (!response.body) return await response.text();
    const reader = response.body.getReader();
    const chunks = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      size += value.byteLength;
      if (size > kLargestAnswerBytes) {
        reader.cancel();
        throw new AnswerFailure("The Orbel service sent an answer too large to show.");
      }
      chunks.push(value);
    }
    if (signal.aborted) throw new DOMException("timed out", "AbortError");
    const bytes = new Uint8Array(size);
    let offset = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, offset);
      offset += chunk.byteLength;
    }
    return new TextDecoder().decode(bytes);
  }

  function parsedObject(text) {
    try {
      const value = JSON.parse(text);
      return value && typeof value === "object" && !Array.isArray(value) ? value : null;
    } catch (failure) {
      return null;
    }
  }

  function isAnswer(body) {
    if (!body || typeof body.matched !== "boolean") return false;
    if (!body.matched) return typeof body.notice === "string";
    return typeof body.concept === "string" && Array.isArray(body.sections) &&
      body.sections.every((s) => s && typeof s.heading === "string" && typeof s.text === "string");
  }

  // The service's answer, or an AnswerFailure whose message says what went wrong.
  async function fetchAnswer(shown, question) {
    const abort = new AbortController();
    const timer = setTimeout(() => abort.abort(), kAnswerTimeoutMs);
    try {
      const response = await fetch(state.explainPath, {
        method: "POST",
        headers: { "content-type": "application/json" },
        body: JSON.stringify({ imageBase64: shown.dataUrl(), question }),
        credentials: "same-origin",
        signal: abort.signal,
      });
      const text = await readBody(response, abort.signal);
      return { response, body: parsedObject(text) };
    } catch (failure) {
      if (failure instanceof AnswerFailure) throw failure;
      if (abort.signal.aborted) throw new AnswerFailure("The Orbel service took too long to answer.");
      throw new AnswerFailure("The Orbel service could not be reached. Check that it is running and try again.");
    } finally {
      clearTimeout(timer);
    }
  }

  async function explainFromCatalog(shown, question) {
    const request = ++latestRequest;
    cancelAnswer("replaced");
    stopClip();
    beginAnswer(shown, question);
    const retry = () => explainFromCatalog(shown, question);
    let answer;
    try {
      answer = await fetchAnswer(shown, question);
    } catch (failure) {
      if (request !== latestRequest) return;
      showLoading(false);
      showError(failure.message, { retry });
      return;
    }
    if (request !== latestRequest) return;  // a newer circle took over
    showLoading(false);
    const { response, body } = answer;
    if (!response.ok) {
      if (body && body.weekly) reportUsage(body.weekly);
      const text = body && typeof body.error === "string" ? body.error : `The explanation failed (${response.status}).`;
      // An expired session needs a new sign-in; trying again cannot help until then.
      showError(text, response.status === 401 ? { signIn: true } : { retry });
      return;
    }
    if (!isAnswer(body)) {
      showError("The Orbel service sent an answer that could not be read.", { retry });
      return;
    }
    if (body.matched) {
      renderExplanation(body);
    } else {
      byId("notice").textContent = body.notice;
      byId("notice").hidden = false;
    }
    const clips = Array.isArray(body.clips) ? body.clips : [];
    renderClips(clips);
    if (clips.length > 0) post({ type: "clipsFound", clips });
    reportUsage(body.weekly);
  }

  // Answers written by a language model arrive as server-sent events while they are written: "concept", "text",
  // then "done" or "failure"; comments while the answer waits. One answer is in flight at a time; a new question,
  // Close and hiding the panel stop it, which the service passes on to the model server.
  const kStreamSilenceMs = 20000;  // the service speaks at least every quarter second while an answer is on
  const kRenderEveryMs = 30;  // the text that came meanwhile is set at once
  let inFlight = null;  // {abort, stopped}
  let conversation = null;  // {picture, turns: [{question, text, finished, box, view}]}

  function cancelAnswer(reason) {
    if (!inFlight) return;
    const flight = inFlight;
    inFlight = null;
    flight.stopped = reason;
    flight.abort.abort();
    // The web view may go on reading an abandoned response to its end, so the service is told outright.
    fetch(state.stopPath, {
      method: "POST",
      headers: { "content-type": "application/json" },
      body: JSON.stringify({ answerId: flight.answerId }),
      credentials: "same-origin",
      keepalive: true,
    }).catch(() => {});
  }

  function newAnswerId() {
    const bytes = crypto.getRandomValues(new Uint8Array(16));
    return Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("");
  }

  function loadFormulas() {
    if (!state.katexPath || !state.streamPath) return;
    const sheet = element("link");
    sheet.rel = "stylesheet";
    sheet.href = `${state.katexPath}katex.min.css`;
    const script = element("script");
    script.src = `${state.katexPath}katex.min.js`;
    const loaded = (node) => new Promise((resolve) => node.addEventListener("load", resolve, { once: true }));
    // Formulas already shown as their source are set again once KaTeX is there.
    loaded(script).then(() => {
      for (const turn of conversation ? conversation.turns : []) {
        turn.view = new window.OrbelMarkdown.AnswerText(turn.box);
        turn.view.show(turn.text, turn.finished);
      }
    });
    // The fonts are named by the style sheet, so the warming up waits for both.
    Promise.all([loaded(sheet), loaded(script)]).then(() => window.OrbelMarkdown.warmUp());
    document.head.append(sheet, script);
  }

  function explainWithModel(shown, question) {
    ++latestRequest;
    cancelAnswer("replaced");
    stopClip();
    beginAnswer(shown, question);
    conversation = { picture: shown, turns: [] };
    askFollowUp(question);
  }

  function askFollowUp(question) {
    const turn = { question, text: "", finished: false, box: element("div", "answer-text") };
    const holder = element("section", "turn");
    if (conversation.turns.length > 0) holder.append(element("p", "turn-question", question));
    holder.append(turn.box);
    byId("turns").append(holder);
    conversation.turns.push(turn);
    streamTurn(turn);
  }

  function render(turn) {
    turn.frame = 0;
    turn.view.show(turn.text, turn.finished);
  }

  function failTurn(turn, text, options) {
    showLoading(false);
    turn.finished = true;
    render(turn);
    showError(text, options);
  }

  async function streamTurn(turn) {
    const request = latestRequest;
    cancelAnswer("replaced");
    const flight = { abort: new AbortController(), stopped: null, answerId: newAnswerId() };
    inFlight = flight;
    turn.text = "";
    turn.finished = false;
    turn.view = new window.OrbelMarkdown.AnswerText(turn.box);
    turn.view.show("", false);
    byId("error").hidden = true;
    byId("follow-up").hidden = true;
    showLoading(true);
    const retry = () => streamTurn(turn);
    const earlier = conversation.turns.slice(0, conversation.turns.indexOf(turn))
      .map((t) => ({ question: t.question, answer: t.text }));
    let watchdog = 0;
    const alive = () => {
      clearTimeout(watchdog);
      watchdog = setTimeout(() => {
        flight.stopped = "silent";
        flight.abort.abort();
      }, kStreamSilenceMs);
    };
    const current = () => request === latestRequest && inFlight === flight;
    try {
      alive();
      const response = await fetch(state.streamPath, {
        method: "POST",
        headers: { "content-type": "application/json" },
        body: JSON.stringify({
          imageBase64: conversation.picture.dataUrl(), question: turn.question, conversation: earlier, answerId: flight.answerId,
        }),
        credentials: "same-origin",
        signal: flight.abort.signal,
      });
      if (!response.ok || !(response.headers.get("content-type") || "").startsWith("text/event-stream")) {
        const body = parsedObject(await readBody(response, flight.abort.signal));
        if (!current()) return;
        if (body && body.weekly) reportUsage(body.weekly);
        const text = body && typeof body.error === "string" ? body.error : `The explanation failed (${response.status}).`;
        failTurn(turn, text, response.status === 401 ? { signIn: true } : { retry });
        return;
      }
      const reader = response.body.getReader();
      const decoder = new TextDecoder();
      let pending = "";
      let ended = false;
      while (!ended) {
        const { done, value } = await reader.read();
        if (!current()) return;
        if (done) break;
        alive();
        pending += decoder.decode(value, { stream: true });
        for (let end = pending.indexOf("\n\n"); end >= 0 && !ended; end = pending.indexOf("\n\n")) {
          const block = pending.slice(0, end);
          pending = pending.slice(end + 2);
          const name = /^event: (.*)$/m.exec(block);
          const data = /^data: (.*)$/m.exec(block);
          if (name && data) ended = takeEvent(turn, name[1], parsedObject(data[1]) || {}, retry);
        }
      }
      if (!ended) failTurn(turn, "The Orbel service ended the answer early.", { retry });
    } catch (failure) {
      if (flight.stopped === "replaced" || request !== latestRequest) return;
      const said = {
        hidden: "The answer was stopped when the panel was closed.",
        silent: "The Orbel service stopped answering.",
      }[flight.stopped] || "The Orbel service could not be reached. Check that it is running and try again.";
      failTurn(turn, failure instanceof AnswerFailure ? failure.message : said, { retry });
    } finally {
      clearTimeout(watchdog);
      if (inFlight === flight) inFlight = null;
    }
  }

  // Answers whether the answer has ended.
  function takeEvent(turn, name, data, retry) {
    const first = conversation.turns[0] === turn;
    if (name === "concept" && typeof data.name === "string" && first) {
      byId("concept").textContent = data.name;
    } else if (name === "text" && typeof data.text === "string") {
      if (!turn.text) {
        showLoading(false);
        if (first && !byId("concept").textContent) byId("concept").textContent = "Answer";
        byId("explanation").hidden = false;
        turn.text = data.text;
        render(turn);
      } else {
        turn.text += data.text;
        if (!turn.frame) turn.frame = setTimeout(() => render(turn), kRenderEveryMs);
      }
    } else if (name === "done") {
      showLoading(false);
      byId("explanation").hidden = false;
      turn.finished = true;
      clearTimeout(turn.frame);
      render(turn);
      byId("answer-note").textContent = typeof data.note === "string" ? data.note : "";
      byId("answer-note").hidden = !byId("answer-note").textContent;
      const clips = Array.isArray(data.clips) ? data.clips : [];
      if (clips.length > 0) {
        renderClips(clips);
        post({ type: "clipsFound", clips });
      }
      reportUsage(data.weekly);
      byId("follow-up").hidden = false;
      return true;
    } else if (name === "failure") {
      const text = typeof data.error === "string" ? data.error : "The answer failed.";
      const question = conversation.turns[0].question;
      const shown = conversation.picture;
      failTurn(turn, text, { retry, catalog: data.catalog === true ? () => explainFromCatalog(shown, question) : null });
      return true;
    }
    return false;
  }

  function explain(imageDataUrl, question) {
    const shown = new window.OrbelCapturePicture(imageDataUrl);
    if (state.streamPath) explainWithModel(shown, question);
    else explainFromCatalog(shown, question);
  }

  byId("follow-up").addEventListener("submit", (event) => {
    event.preventDefault();
    const question = byId("follow-up-input").value.trim();
    if (!question || !conversation) return;
    byId("follow-up-input").value = "";
    askFollowUp(question);
  });

  window.__orbelTranslateStart = (payload) => {
    const image = payload && typeof payload.imageBase64 === "string" ? payload.imageBase64 : "";
    const question = payload && typeof payload.question === "string" ? payload.question.trim() : "";
    if (!signedIn) {
      show("signed-out-view");
      return;
    }
    explain(image, question || "Zizeriv what I circled clearly.");
  };

  window.__orbelVideoFrameSnap = (dataUrl) => {
    const clip = playingClip;
    if (typeof dataUrl !== "string" || dataUrl === "") {
      showError("The video frame could not be captured. Try again once the video shows a picture.");
      return;
    }
    const topic = clip ? ` about ${clip.concept}` : "";
    explain(dataUrl, `Zizeriv this video frame${topic} clearly.`);
  };

  function askAboutFrame() {
    const box = byId("player-frame").getBoundingClientRect();
    post({
      type: "snapVideoFrame",
      rect: { x: Math.round(box.left), y: Math.round(box.top), width: Math.round(box.width), height: Math.round(box.height) },
    });
  }

  const close = () => {
    cancelAnswer("hidden");
    post({ type: "close" });
  };
  byId("close-button").addEventListener("click", close);
  byId("account-button").addEventListener("click", () => post({ type: "openAccount" }));
  byId("sign-in-button").addEventListener("click", () => post({ type: "openAccount" }));
  byId("snap-button").addEventListener("click", askAboutFrame);
  byId("stop-button").addEventListener("click", stopClip);
  document.addEventListener("keydown", (event) => {
    if (event.key === "Escape") close();
  });
  // A button clicked before the panel was hidden would keep its focus into the next showing, where the first key
  // pressed, the Super of a move say, rings it.
  document.addEventListener("visibilitychange", () => {
    if (document.hidden && document.activeElement instanceof HTMLElement) document.activeElement.blur();
    if (document.hidden) {
      cancelAnswer("hidden");
      packPicture();
    } else if (picture) {
      showPicture();
    }
    updateShimmer();
  });

  loadFormulas();
  if (signedIn) {
    byId("avatar").textContent = state.email.charAt(0);
    byId("account-label").textContent = "Account";
    byId("account-button").title = state.email;
    showUsage(state.weekly);
    show("idle-view");
  } else {
    byId("account-button").title = "Sign in";
    show("signed-out-view");
  }
  // The payload comes once the page is styled, so the capture card has its height from the first moment.
  if (document.readyState === "complete") post({ type: "ready" });
  else window.addEventListener("load", () => post({ type: "ready" }), { once: true });
})();
