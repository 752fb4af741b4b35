import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { chatPrompt, chatService, fakeService, imageService, PORTRAIT } from './ai-fakes.mjs';
import { createSession, requester, silentLogger, startGame } from './game.mjs';
import { freePort } from './helpers.mjs';

const KEY = 'sk-test-Secret-0123456789abcdef';
const IMAGE_KEY = 'stab-Secret-token-9876';
const PORTRAIT_URL = `data:image/png;base64,${PORTRAIT.toString('base64')}`;

async function game(t, options = {}) {
  const logger = silentLogger();
  const g = await startGame(t, { logger, aiTimeouts: { textMs: 400, imageMs: 400, testMs: 400, visionMs: 400, srdMs: 400 }, ...options });
  const { res } = await createSession(g.base);
  const cookie = res.headers.get('set-cookie').split(';')[0];
  const send = requester(g.base, cookie);
  return { ...g, logger, cookie, send };
}

const logText = (logger) => JSON.stringify(logger.entries);

// A model answer as models write them: prose, a fence, numbers as text.
const DRAKE_ANSWER = [
  "Here's your creature!",
  '```json',
  JSON.stringify({
    name: 'Ash Drake',
    size: 'Large',
    type: 'dragon',
    alignment: 'chaotic evil',
    armor_class: '15 (natural armor)',
    hit_points: '45 (6d10+12)',
    challenge_rating: 0.5,
    strength: 17,
    save_dex: '+4',
    skill_perception: 5,
    senses: 'darkvision 60 ft., passive Perception 15',
    languages: ['Draconic', 'Common'],
    actions: [{ name: 'Bite', description: 'Melee Weapon Attack: +5 to hit, reach 5 ft. Hit: 8 (1d10 + 3) piercing damage.' }],
    is_player_character: true,
    player_owner: 'Mallory',
  }),
  '```',
  'Enjoy {the fight}.',
].join('\n');

describe('AI settings', () => {
  it('only the DM reads and writes them; keys are sealed at rest, never answered and never logged', async (t) => {
    const g = await game(t);
    const value = { provider: 'openai', baseUrl: 'https://api.openai.com', apiKey: KEY, model: 'gpt-4o', imageEnabled: true, imageProvider: 'stability', imageBaseUrl: '', imageApiKey: IMAGE_KEY, unknown: 'dropped' };
    for (const as of [null, 'wyrmhold_dm_1=forged']) {
      assert.equal((await g.send('PUT', '/api/settings/ai_config', { json: { value }, as })).status, 403);
      assert.equal((await g.send('GET', '/api/settings/ai_config', { as })).status, 403);
    }
    assert.deepEqual((await g.send('GET', '/api/settings/ai_config')).body, {}, 'nothing stored yet');
    assert.equal((await g.send('PUT', '/api/settings/ai_config', { json: { value } })).status, 204);
    const { body, text } = await g.send('GET', '/api/settings/ai_config');
    assert.deepEqual([body.value.apiKey, body.value.imageApiKey], ['', ''], 'keys are write-only');
    assert.deepEqual(body.keys, { apiKey: { set: true, last4: 'cdef' }, imageApiKey: { set: true, last4: '9876' } });
    assert.ok(!text.includes(KEY) && !text.includes(IMAGE_KEY));
    assert.equal(body.value.imageWidth, 768, 'missing fields take their defaults');
    assert.equal('unknown' in body.value, false);

    const row = g.db.prepare("SELECT value FROM server_settings WHERE key = 'ai_config'").get().value;
    assert.ok(!row.includes(KEY) && !row.includes(IMAGE_KEY), 'keys are not stored in the clear');
    assert.equal(JSON.parse(row).model, 'gpt-4o');

    const status = await g.send('GET', '/api/ai/player-status', { as: null });
    assert.deepEqual(status.body, { imageEnabled: true });
    assert.ok(!logText(g.logger).includes(KEY) && !logText(g.logger).includes(IMAGE_KEY));
  });

  it('a bad body is refused and changes nothing', async (t) => {
    const g = await game(t);
    for (const json of [{}, { value: 'text' }, { value: [1] }]) {
      const res = await g.send('PUT', '/api/settings/ai_config', { json });
      assert.equal(res.status, 400);
      assert.match(res.body.error, /value/);
    }
    assert.deepEqual((await g.send('GET', '/api/settings/ai_config')).body, {});
  });
});

describe('AI endpoints', () => {
  it('refuse a player or a missing cookie before anything reaches a provider', async (t) => {
    const g = await game(t);
    const provider = await chatService(t, 'openai', () => DRAKE_ANSWER);
    const calls = [
      ['POST', '/api/ai/test', { provider: 'custom', baseUrl: provider.url }],
      ['POST', '/api/ai/test-image', { provider: 'auto1111', baseUrl: provider.url }],
      ['POST', '/api/ai/generate', { provider: 'custom', baseUrl: provider.url, promptData: { name: 'X' } }],
      ['POST', '/api/ai/generate-image', { provider: 'auto1111', baseUrl: provider.url, name: 'X' }],
    ];
    for (const [method, url, json] of calls) {
      for (const as of [null, 'wyrmhold_dm_1=forged; wyrmhold_dm_x=1']) {
        const res = await g.send(method, url, { json, as });
        assert.equal(res.status, 403, `${url} as ${as}`);
        assert.equal(res.body.error, 'DM login required');
      }
    }
    assert.equal(provider.seen.length, 0);
  });

  const TEXT_PROVIDERS = [
    // provider, fake kind, key sent, path of the chat call
    ['lmstudio', 'openai', '', '/v1/chat/completions'],
    ['custom', 'openai', KEY, '/v1/chat/completions'],
    ['openai', 'openai', KEY, '/v1/chat/completions'],
    ['ollama', 'ollama', '', '/api/chat'],
  ];

  for (const [provider, kind, apiKey, chatPath] of TEXT_PROVIDERS) {
    it(`${provider}: the connection test lists models and a stat block comes back as a checked creature record`, async (t) => {
      const g = await game(t);
      const models = provider === 'openai' ? ['gpt-4o', 'o3'] : ['model-a', 'model-b'];
      const fake = await chatService(t, kind, () => DRAKE_ANSWER, models);
      const model = provider === 'openai' ? 'gpt-4o' : '';
      const test = await g.send('POST', '/api/ai/test', { json: { provider, baseUrl: fake.url, apiKey, model } });
      assert.equal(test.status, 200, test.text);
      assert.equal(test.body.preview, `2 models: ${models.join(', ')}`);

      const res = await g.send('POST', '/api/ai/generate', {
        json: { provider, baseUrl: `${fake.url}/`, apiKey, model, promptData: { name: 'Ash Drake', cr: '1/2', creature_type: 'Dragon', size: 'large', appearance: 'sooty scales' } },
      });
      assert.equal(res.status, 200, res.text);
      const drake = res.body;
      assert.equal(drake.name, 'Ash Drake');
      assert.equal(drake.size, 'large');
      assert.equal(drake.creature_type, 'Dragon');
      assert.equal(drake.alignment, 'Chaotic Evil');
      assert.deepEqual([drake.armor_class, drake.armor_desc, drake.hit_points, drake.hit_dice], [15, 'natural armor', 45, '6d10+12']);
      assert.deepEqual([drake.challenge_rating, drake.xp], ['1/2', 100]);
      assert.deepEqual([drake.save_dex, drake.save_str, drake.skill_perception], [4, null, 5]);
      assert.deepEqual(drake.senses, [{ type: 'darkvision', range: 60 }]);
      assert.equal(drake.languages, 'Draconic, Common');
      assert.deepEqual(drake.actions, [{ name: 'Bite', desc: 'Melee Weapon Attack: +5 to hit, reach 5 ft. Hit: 8 (1d10 + 3) piercing damage.' }]);
      assert.equal(drake.speed_walk, 30, 'fields the model left out take the new-record values');
      assert.equal(drake.is_player_character, undefined, 'the model cannot make a player character');
      assert.equal(drake.player_owner, undefined);

      const call = fake.seen.find((r) => r.path === chatPath);
      assert.ok(call, `the chat went to ${chatPath}`);
      assert.match(chatPrompt(call).text, /Ash Drake[\s\S]*1\/2[\s\S]*sooty scales/);
      assert.equal(call.headers.authorization, apiKey ? `Bearer ${apiKey}` : undefined);
      if (provider === 'openai') assert.equal(call.json.model, 'gpt-4o');
      if (provider === 'ollama') assert.deepEqual([call.json.model, call.json.stream], ['model-a', false], 'Ollama gets its first installed model');
      if (provider === 'lmstudio') assert.equal('model' in call.json, false, 'LM Studio answers with its loaded model');
      assert.ok(!logText(g.logger).includes(KEY));
    });
  }

  it('failures become clear errors: slow, malformed, refused, unreachable, not JSON, bad address', async (t) => {
    const g = await game(t);
    const slow = await chatService(t, 'openai', () => ({ delayMs: 1500, json: {} }));
    const prose = await chatService(t, 'openai', () => 'I would rather tell you a story about a dragon.');
    const empty = await chatService(t, 'openai', () => ({ json: { choices: [] } }));
    const refusing = await fakeService(t, () => ({ status: 401, json: { error: { message: `Incorrect API key provided: ${KEY}. You can find your key at…` } } }));
    const html = await fakeService(t, () => ({ text: '<html>proxy login</html>', contentType: 'text/html' }));
    const redirecting = await fakeService(t, () => ({ status: 302, location: 'http://127.0.0.1:9/elsewhere' }));
    const closed = `http://127.0.0.1:${await freePort()}`;
    const cases = [
      [slow.url, 504, /did not answer within 0\.4 s\. Try a simpler prompt or a faster model\./],
      [prose.url, 502, /^The model did not answer with a JSON stat block$/],
      [empty.url, 502, /answered without any text/],
      [refusing.url, 502, /refused the request \(401\); check the API key: Incorrect API key provided: \[key\]/],
      [html.url, 502, /sent an answer that is not JSON/],
      [closed, 502, /^Could not reach Custom \(OpenAI-compat\) \(ECONNREFUSED\)$/],
      [redirecting.url, 502, /answered with a redirect; enter the address it redirects to/],
      ['file:///etc/passwd', 400, /must start with http/],
      ['http://user:pw@127.0.0.1:1', 400, /credentials/],
      ['', 400, /Set the text model base URL first/],
    ];
    for (const [baseUrl, status, error] of cases) {
      const res = await g.send('POST', '/api/ai/generate', { json: { provider: 'custom', baseUrl, apiKey: KEY, model: 'm', promptData: { name: 'Imp' } } });
      assert.equal(res.status, status, `${baseUrl}: ${res.text}`);
      assert.match(res.body.error, error);
      assert.ok(!res.text.includes(KEY));
    }
    const noModel = await g.send('POST', '/api/ai/generate', { json: { provider: 'openai', baseUrl: prose.url, apiKey: KEY, model: '', promptData: {} } });
    assert.deepEqual([noModel.status, noModel.body.error], [400, 'Set a model name for OpenAI (for example gpt-4o)']);
    assert.ok(!logText(g.logger).includes(KEY), 'keys stay out of the log');
    assert.ok(!logText(g.logger).includes(KEY.slice(3)));
  });

  it('a request without a key uses the stored one only for the provider and address it was saved for', async (t) => {
    const g = await game(t);
    const saved = await chatService(t, 'openai', () => DRAKE_ANSWER);
    const other = await chatService(t, 'openai', () => DRAKE_ANSWER);
    await g.send('PUT', '/api/settings/ai_config', { json: { value: { provider: 'custom', baseUrl: `${saved.url}/`, apiKey: KEY } } });
    for (const fake of [saved, other]) {
      const res = await g.send('POST', '/api/ai/generate', { json: { provider: 'custom', baseUrl: fake.url, apiKey: '', model: '', promptData: { name: 'Imp' } } });
      assert.equal(res.status, 200, res.text);
    }
    assert.equal(saved.seen.at(-1).headers.authorization, `Bearer ${KEY}`);
    assert.equal(other.seen.at(-1).headers.authorization, undefined, 'the key never goes to another address');
  });

  const IMAGE_PROVIDERS = [
    // provider, models the test lists, what the generation request carried
    ['swarmui', ['sdxl/base.safetensors', 'flux.safetensors'], (seen) => {
      const gen = seen.find((r) => r.path === '/API/GenerateText2Image').json;
      assert.equal(gen.session_id, 'S-1');
      assert.equal(gen.model, 'sdxl/base.safetensors', 'a blank model takes the first one');
      assert.deepEqual([gen.width, gen.height, gen.steps, gen.cfgscale], [512, 1024, 30, 7.5]);
      return [gen.prompt, gen.negativeprompt];
    }],
    ['auto1111', ['v1-5.safetensors [abc]'], (seen) => {
      const gen = seen.find((r) => r.path === '/sdapi/v1/txt2img').json;
      assert.deepEqual([gen.width, gen.height, gen.steps, gen.cfg_scale], [512, 1024, 30, 7.5]);
      return [gen.prompt, gen.negative_prompt];
    }],
    ['openai', ['dall-e-3', 'gpt-image-1'], (seen) => {
      const gen = seen.find((r) => r.path === '/v1/images/generations');
      assert.deepEqual([gen.json.model, gen.json.size, gen.json.response_format], ['dall-e-3', '1024x1792', 'b64_json']);
      assert.equal(gen.headers.authorization, `Bearer ${IMAGE_KEY}`);
      return [gen.json.prompt, ''];
    }],
    ['stability', ['core', 'ultra', 'sd3.5-large', 'sd3.5-large-turbo', 'sd3.5-medium'], (seen) => {
      const gen = seen.find((r) => r.path === '/v2beta/stable-image/generate/core');
      const text = gen.raw.toString('latin1');
      const field = (name) => new RegExp(`name="${name}"\\r\\n\\r\\n([^\\r]*)`).exec(text)?.[1];
      assert.equal(field('aspect_ratio'), '9:16');
      assert.equal(gen.headers.authorization, `Bearer ${IMAGE_KEY}`);
      return [field('prompt'), field('negative_prompt')];
    }],
  ];

  for (const [provider, models, requestOf] of IMAGE_PROVIDERS) {
    it(`${provider}: the image test lists models and a portrait comes back as a data URL`, async (t) => {
      const g = await game(t);
      const fake = await imageService(t, provider);
      const apiKey = provider === 'openai' || provider === 'stability' ? IMAGE_KEY : '';
      const test = await g.send('POST', '/api/ai/test-image', { json: { provider, baseUrl: fake.url, apiKey } });
      assert.equal(test.status, 200, test.text);
      assert.deepEqual(test.body.models, models);
      assert.equal(typeof test.body.preview, 'string');

      await g.send('PUT', '/api/settings/ai_config', { json: { value: { imageProvider: provider, imageBaseUrl: fake.url, imageApiKey: apiKey } } });
      const res = await g.send('POST', '/api/ai/generate-image', {
        json: { provider, baseUrl: fake.url, model: '', name: 'Ash Drake', appearance: 'sooty scales', promptTemplate: 'portrait of {name}', negativePrompt: 'blurry', allowNsfw: false, width: 512, height: 1024, steps: 30, cfgScale: 7.5 },
      });
      assert.equal(res.status, 200, res.text);
      assert.equal(res.body.image, PORTRAIT_URL);
      const [prompt, negative] = requestOf(fake.seen);
      assert.equal(prompt, 'portrait of Ash Drake, sooty scales');
      if (provider !== 'openai') assert.match(negative, /^blurry, nsfw/);
      assert.ok(!logText(g.logger).includes(IMAGE_KEY));
    });
  }

  it('image failures: no key for a hosted provider, a picture that is not one, a failing service', async (t) => {
    const g = await game(t);
    const notImage = await imageService(t, 'auto1111', { image: Buffer.from('<svg onload=alert(1)>').toString('base64') });
    const failing = await imageService(t, 'swarmui', { fail: () => ({ json: { error: 'Model "x" not found' } }) });
    const cases = [
      [{ provider: 'openai', baseUrl: notImage.url }, 400, /^OpenAI API key is required$/],
      [{ provider: 'auto1111', baseUrl: notImage.url }, 502, /not a PNG, JPEG, WebP or GIF image/],
      [{ provider: 'swarmui', baseUrl: failing.url }, 502, /SwarmUI gave no session: Model "x" not found/],
      [{ provider: 'swarmui', baseUrl: failing.url, rawPrompt: ' , , ' }, 400, /The prompt is empty/],
    ];
    for (const [json, status, error] of cases) {
      const res = await g.send('POST', '/api/ai/generate-image', { json: { name: 'Imp', ...json } });
      assert.equal(res.status, status, res.text);
      assert.match(res.body.error, error);
    }
  });

  it('players draw portraits only with the DM’s stored image settings, never seeing a key', async (t) => {
    const g = await game(t);
    const fake = await imageService(t, 'swarmui');
    const player = (json) => g.send('POST', '/api/ai/player-generate-image', { json, as: null });
    assert.deepEqual((await g.send('GET', '/api/ai/player-status', { as: null })).body, { imageEnabled: false });
    assert.equal((await player({ name: 'Ana' })).status, 403);

    await g.send('PUT', '/api/settings/ai_config', {
      json: { value: { imageEnabled: true, imageProvider: 'swarmui', imageBaseUrl: fake.url, imageApiKey: IMAGE_KEY, imagePromptTemplate: 'hero {name}, {appearance}', imageNegativePrompt: 'text', imageWidth: 640 } },
    });
    assert.deepEqual((await g.send('GET', '/api/ai/player-status', { as: null })).body, { imageEnabled: true });
    const res = await player({ name: '', appearance: 'red cloak', baseUrl: 'http://elsewhere.invalid', provider: 'openai' });
    assert.equal(res.status, 200, res.text);
    assert.equal(res.body.image, PORTRAIT_URL);
    assert.ok(!res.text.includes(IMAGE_KEY));
    const gen = fake.seen.find((r) => r.path === '/API/GenerateText2Image');
    assert.deepEqual([gen.json.prompt, gen.json.negativeprompt, gen.json.width], ['hero Adventurer, red cloak', `text, ${'nsfw'}, nudity, naked, explicit, sexual content, gore`, 640]);
    assert.equal(gen.headers.cookie, `swarm_user_token=${IMAGE_KEY}`, 'the stored token goes to the stored address only');
  });

  it('more than two player portraits at once: the third is asked to wait', async (t) => {
    const g = await game(t, { aiTimeouts: { imageMs: 10_000 } });
    let release;
    const gate = new Promise((resolve) => (release = resolve));
    let arrived = 0;
    let bothArrived;
    const two = new Promise((resolve) => (bothArrived = resolve));
    const fake = await fakeService(t, async (request) => {
      if (request.path === '/API/GetNewSession') return { json: { session_id: 'S-1' } };
      if (request.path !== '/API/GenerateText2Image') return undefined;
      if (++arrived === 2) bothArrived();
      await gate;
      return { json: { images: [PORTRAIT_URL] } };
    });
    await g.send('PUT', '/api/settings/ai_config', { json: { value: { imageEnabled: true, imageProvider: 'swarmui', imageBaseUrl: fake.url, imageModel: 'sdxl' } } });
    const player = () => g.send('POST', '/api/ai/player-generate-image', { json: { name: 'Ana' }, as: null });
    const first = [player(), player()];
    await two;
    const third = await player();
    assert.deepEqual([third.status, third.body.error], [429, 'Another portrait is being drawn; try again in a moment']);
    release();
    for (const res of await Promise.all(first)) assert.equal(res.body.image, PORTRAIT_URL);
    assert.equal((await player()).status, 200, 'free again once they are done');
  });
});
