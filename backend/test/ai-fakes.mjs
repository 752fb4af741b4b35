// Small real HTTP servers on 127.0.0.1 that answer like the outside services
// the game server talks to: chat models, image models and the SRD reference.
// Each records what it was sent, so tests can check requests as well as answers.
import http from 'node:http';
import { png } from './image-fixtures.mjs';

export const PORTRAIT = png(8, 8, [10, 120, 200]);
export const PORTRAIT_B64 = PORTRAIT.toString('base64');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * A server whose `handler(request)` returns {status, json | text | bytes, contentType, delayMs}.
 * `request` holds method, path, query, headers, raw body and the parsed JSON body.
 */
export async function fakeService(t, handler) {
  const seen = [];
  const server = http.createServer((req, res) => {
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', async () => {
      const url = new URL(req.url, 'http://fake');
      const raw = Buffer.concat(chunks);
      let json;
      try {
        json = JSON.parse(raw.toString('utf8'));
      } catch {
        json = undefined;
      }
      const request = { method: req.method, path: url.pathname, query: Object.fromEntries(url.searchParams), headers: req.headers, raw, json };
      seen.push(request);
      const answer = (await handler(request)) ?? { status: 404, json: { error: 'no such route' } };
      if (answer.delayMs) await sleep(answer.delayMs);
      if (res.destroyed) return;
      const status = answer.status ?? 200;
      if (answer.location) {
        res.writeHead(status, { Location: answer.location });
        res.end();
      } else if (answer.bytes) {
        res.writeHead(status, { 'Content-Type': answer.contentType ?? 'application/octet-stream' });
        res.end(answer.bytes);
      } else if (answer.text !== undefined) {
        res.writeHead(status, { 'Content-Type': answer.contentType ?? 'text/plain' });
        res.end(answer.text);
      } else {
        res.writeHead(status, { 'Content-Type': 'application/json' });
        res.end(JSON.stringify(answer.json ?? {}));
      }
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  t.after(() => {
    server.closeAllConnections();
    return new Promise((resolve) => server.close(resolve));
  });
  return { url: `http://127.0.0.1:${server.address().port}`, seen };
}

/** The text a chat request asked about (last user message), and whether it carried an image. */
export function chatPrompt(request) {
  const messages = request.json?.messages ?? [];
  const last = messages[messages.length - 1] ?? {};
  if (typeof last.content === 'string') return { text: last.content, image: last.images?.[0] };
  const parts = Array.isArray(last.content) ? last.content : [];
  const text = parts.filter((p) => p.type === 'text').map((p) => p.text).join('');
  const image = parts.find((p) => p.type === 'image_url')?.image_url?.url;
  return { text, image };
}

/**
 * An OpenAI-compatible chat server (OpenAI, LM Studio, custom) or Ollama.
 * `reply(request, n)` returns the answer text, or an {status, json, delayMs} answer.
 */
export function chatService(t, kind, reply, models = ['model-a', 'model-b']) {
  let n = 0;
  return fakeService(t, async (request) => {
    if (kind === 'ollama') {
      if (request.method === 'GET' && request.path === '/api/tags') return { json: { models: models.map((name) => ({ name, model: name })) } };
      if (request.method === 'POST' && request.path === '/api/chat') {
        const out = await reply(request, n++);
        if (typeof out !== 'string') return out;
        return { json: { model: request.json.model, message: { role: 'assistant', content: out }, done: true } };
      }
      return undefined;
    }
    if (request.method === 'GET' && request.path === '/v1/models') return { json: { object: 'list', data: models.map((id) => ({ id, object: 'model' })) } };
    if (request.method === 'POST' && request.path === '/v1/chat/completions') {
      const out = await reply(request, n++);
      if (typeof out !== 'string') return out;
      return { json: { id: 'chatcmpl-1', object: 'chat.completion', choices: [{ index: 0, message: { role: 'assistant', content: out }, finish_reason: 'stop' }] } };
    }
    return undefined;
  });
}

/** An image service answering like `kind` (swarmui, auto1111, openai, stability). */
export function imageService(t, kind, { image = PORTRAIT_B64, fail } = {}) {
  return fakeService(t, (request) => {
    if (fail) return fail(request);
    const { method, path } = request;
    switch (kind) {
      case 'swarmui':
        if (path === '/API/GetNewSession') return { json: { session_id: 'S-1', user_id: 'local', version: '0.9.7' } };
        if (path === '/API/ListModels') {
          if (request.json?.session_id !== 'S-1') return { json: { error_id: 'invalid_session_id' } };
          return { json: { folders: [], files: [{ name: 'sdxl/base.safetensors', title: 'SDXL' }, { name: 'flux.safetensors' }] } };
        }
        if (path === '/API/GenerateText2Image') return { json: { images: [`data:image/png;base64,${image}`] } };
        return undefined;
      case 'auto1111':
        if (method === 'GET' && path === '/sdapi/v1/sd-models') return { json: [{ title: 'v1-5.safetensors [abc]', model_name: 'v1-5' }] };
        if (method === 'POST' && path === '/sdapi/v1/txt2img') return { json: { images: [image], parameters: {}, info: '{}' } };
        return undefined;
      case 'openai':
        if (method === 'GET' && path === '/v1/models') return { json: { data: [{ id: 'gpt-4o' }, { id: 'dall-e-3' }, { id: 'gpt-image-1' }] } };
        if (method === 'POST' && path === '/v1/images/generations') return { json: { created: 1, data: [{ b64_json: image }] } };
        return undefined;
      case 'stability':
        if (method === 'GET' && path === '/v1/user/balance') return { json: { credits: 12.5 } };
        if (method === 'POST' && path.startsWith('/v2beta/stable-image/generate/')) return { json: { image, finish_reason: 'SUCCESS', seed: 1 } };
        return undefined;
      default:
        return undefined;
    }
  });
}

/** An SRD reference service holding `spells` (v2 shape) for the document keys they name. */
export function srdService(t, spells, { pageSize } = {}) {
  return fakeService(t, (request) => {
    if (request.method !== 'GET' || request.path !== '/v2/spells/') return undefined;
    const { document__key: doc, name__iexact: name } = request.query;
    let list = spells.filter((s) => s.document.key === doc);
    if (name !== undefined) list = list.filter((s) => s.name.toLowerCase() === name.toLowerCase());
    const size = pageSize ?? Number(request.query.limit ?? 50);
    const page = Number(request.query.page ?? 1);
    const slice = list.slice((page - 1) * size, page * size);
    const next = page * size < list.length ? `http://${request.headers.host}/v2/spells/?document__key=${doc}&limit=${size}&page=${page + 1}` : null;
    return { json: { count: list.length, next, previous: null, results: slice } };
  });
}

/** A spell as the SRD reference's v2 API writes it. */
export function srdSpell(name, fields = {}, doc = 'srd-2014') {
  return {
    key: `${doc}_${name.toLowerCase().replace(/\W+/g, '-')}`,
    name,
    desc: `${name} has a full canonical description that is long enough to be the real one.`,
    higher_level: '',
    level: 1,
    school: { name: 'Evocation', key: 'evocation' },
    classes: [{ name: 'Wizard', key: 'srd_wizard' }],
    casting_time: 'action',
    range_text: '60 feet',
    range: 60,
    verbal: true,
    somatic: true,
    material: false,
    material_specified: '',
    duration: 'instantaneous',
    concentration: false,
    ritual: false,
    saving_throw_ability: '',
    attack_roll: false,
    damage_roll: '',
    damage_types: [],
    document: { key: doc, name: 'System Reference Document' },
    ...fields,
  };
}
