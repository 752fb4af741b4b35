import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { loadSource } from './src-module.mjs';

const ai = loadSource('ai/json-answer', 'ai/portrait', 'ai/images', 'ai/scan', 'ai/srd', 'ai/creature', 'ai/outbound');

describe('JSON in a model answer', () => {
  const cases = [
    ['bare object', '{"a":1}', 'any', { a: 1 }],
    ['fenced, with prose around', 'Sure!\n```json\n{"a":"}"}\n```\nHope it helps {x}', 'any', { a: '}' }],
    ['reasoning first', '<think>maybe {"a":0}?</think>{"a":2}', 'any', { a: 2 }],
    ['a brace in prose before the JSON', 'Use {braces} like {"a":3}', 'object', { a: 3 }],
    ['a list when a list is wanted', 'spells: {"x":1} [{"name":"Light"}]', 'list', [{ name: 'Light' }]],
    ['nothing usable', 'No JSON here, {sorry', 'any', undefined],
  ];
  for (const [name, text, want, expected] of cases) {
    it(name, () => assert.deepEqual(ai.extractJson(text, want), expected));
  }
});

describe('portrait prompts', () => {
  const cases = [
    // template, name, appearance → prompt
    ['fantasy portrait of a {name}, {appearance}', 'Imp', 'red skin', 'fantasy portrait of a Imp, red skin'],
    ['oil painting', 'Imp', '', 'oil painting, Imp'],
    ['{appearance}, {name},,', 'Imp', '', 'Imp'],
    ['portrait of {name}', 'Imp', 'tiny wings', 'portrait of Imp, tiny wings'],
    ['', 'Imp', '', 'fantasy portrait of a Imp, detailed digital painting, dramatic lighting, painterly'],
  ];
  for (const [template, name, appearance, expected] of cases) {
    it(`"${template}"`, () => assert.equal(ai.portraitPrompt(template, name, appearance), expected));
  }

  it('safe-content terms only when NSFW is off and the provider takes negative prompts', () => {
    assert.equal(ai.negativePrompt('swarmui', 'blurry ', true), 'blurry');
    assert.match(ai.negativePrompt('auto1111', '', false), /^nsfw, nudity/);
    assert.equal(ai.negativePrompt('openai', 'blurry', false), '');
  });
});

describe('image sizes the hosted services accept', () => {
  const cases = [
    ['dall-e-3', 768, 768, '1024x1024'],
    ['dall-e-3', 512, 1024, '1024x1792'],
    ['dall-e-3', 1536, 1024, '1792x1024'],
    ['gpt-image-1', 768, 1152, '1024x1536'],
    ['dall-e-2', 256, 256, '256x256'],
  ];
  for (const [model, w, h, size] of cases) it(`${model} ${w}x${h} → ${size}`, () => assert.equal(ai.openAiSize(model, w, h), size));
  for (const [w, h, ratio] of [[768, 768, '1:1'], [1024, 576, '16:9'], [512, 1024, '9:16'], [800, 1000, '4:5'], [2048, 256, '21:9']]) {
    it(`Stability ${w}x${h} → ${ratio}`, () => assert.equal(ai.stabilityAspectRatio(w, h), ratio));
  }
});

describe('scan consensus and names', () => {
  const spell = (name, fields = {}) => ai.readScannedSpell({ name, level: 1, description: '', ...fields });

  it('keeps names found in enough passes, each field as most passes gave it, the fullest description', () => {
    const passes = [
      [spell('Shield', { school: 'abjuration', description: 'Short.' }), spell('Shield'), spell('Wish')],
      [spell('shield', { school: 'Abjuration', description: 'A much longer description.' })],
      [spell('Shield', { school: 'Evocation' })],
    ];
    const kept = ai.agreeOnSpells(passes, 2);
    assert.deepEqual(kept.map((s) => [s.name, s.school, s.description]), [['Shield', 'Abjuration', 'A much longer description.']]);
    assert.deepEqual(ai.agreeOnSpells(passes, 1).map((s) => s.name), ['Shield', 'Wish']);
    assert.deepEqual(ai.agreeOnSpells(passes, 4), []);
  });

  const PAGE = 'FIRE-\nBALL\n3rd-level evocation\nMordenkainen’s Sword\nMelf’s Acid Arrow';
  const names = [
    ['Fireball', undefined],
    ["Mordenkainen's Sword", undefined],
    ['Melf’s Acid Arrow', undefined],
    ['Wish', 'not on the page'],
    ['Spells', 'a heading, not a spell'],
    ['1st-level spell', 'not a spell name'],
    ['A name with far too many words to be any spell', 'not a spell name'],
  ];
  for (const [name, problem] of names) it(`"${name}" → ${problem ?? 'kept'}`, () => assert.equal(ai.nameProblem(name, PAGE), problem));
  it('a page without a text layer cannot rule a name out', () => assert.equal(ai.nameProblem('Wish', '  \n'), undefined));

  it('reads components, level words, saves and damage as models write them', () => {
    const s = ai.readScannedSpell({ name: ' Acid  Splash ', level: 'Conjuration cantrip', school: 'CONJURATION', components: 'V, S', save: 'dex', damage: [{ dice: '1d6', type: 'acid' }, { dice: 'lots', type: 'x' }] });
    assert.deepEqual(
      [s.name, s.level, s.school, s.comp_v, s.comp_s, s.comp_m, s.attack_save, s.save_ability, s.type, s.damage_entries],
      ['Acid Splash', 0, 'Conjuration', true, true, false, 'save', 'DEX', 'combat', [{ damage: '1d6', damage_type: 'Acid' }]],
    );
    assert.equal(ai.readScannedSpell({ name: 'No Level' }), undefined);
    assert.throws(() => ai.readPageAnswer('I see no spells.'), /did not answer with a JSON list of spells/);
    assert.deepEqual(ai.readPageAnswer('[]'), []);
  });
});

describe('the SRD reference’s spells', () => {
  it('reads the older v1 shape too', () => {
    const s = ai.mapSrdSpell({
      name: 'Acid Arrow', desc: 'A shimmering green arrow.', higher_level: 'More acid.', range: '90 feet', components: 'V, S, M',
      material: "Powdered rhubarb leaf.", duration: 'Up to 1 minute', concentration: 'yes', casting_time: '1 action', level_int: 2,
      school: 'evocation', dnd_class: 'Druid, Wizard',
    });
    assert.deepEqual(
      [s.level, s.school, s.range_area, s.comp_v, s.comp_s, s.comp_m, s.comp_m_text, s.duration, s.allowed_classes, s.description],
      [2, 'Evocation', '90 feet', true, true, true, 'Powdered rhubarb leaf.', 'Concentration, up to 1 minute', ['Druid', 'Wizard'], 'A shimmering green arrow.\n\nAt Higher Levels. More acid.'],
    );
  });
  for (const [raw, text] of [['action', '1 action'], ['bonus-action', '1 bonus action'], ['1minute', '1 minute'], ['10minutes', '10 minutes'], ['1 hour', '1 hour']]) {
    it(`casting time ${raw} → ${text}`, () => assert.equal(ai.castingTimeText(raw), text));
  }
});

describe('keys in error texts', () => {
  it('are replaced, also when a service echoes them partly masked', () => {
    assert.equal(ai.redact('bad key sk-abc123 and secret-XYZ-42', ['secret-XYZ-42']), 'bad key [key] and [key]');
    assert.equal(ai.redact('Authorization: Bearer tok.en'), 'Authorization: Bearer [key]');
  });
});

describe('a generated creature', () => {
  const brief = ai.readBrief({ name: 'Imp', cr: '1/4', creature_type: 'Fiend', size: 'tiny' });
  it('takes the brief where the model left fields out or wrote them wrong', () => {
    const c = ai.creatureFromAnswer('{"hp": 10, "cr": 0.25, "size": "enormous", "type": "devil", "wisdom": "12 (+1)"}', brief);
    assert.deepEqual([c.name, c.hit_points, c.challenge_rating, c.xp, c.size, c.creature_type, c.wisdom], ['Imp', 10, '1/4', 50, 'tiny', 'Fiend', 12]);
  });
  it('is refused when nothing usable came back', () => {
    assert.throws(() => ai.creatureFromAnswer('[1, 2]', brief), /did not answer with a JSON stat block/);
    assert.throws(() => ai.creatureFromAnswer(JSON.stringify({ name: 'x'.repeat(300) }), brief), /not usable: Name is too long/);
  });
});
