// Every request the server accepts after a join, by event name.
import { addTokensToCombat, nextCombatTurn, setCombat } from './families/combat';
import { rollDice } from './families/dice';
import { dmWhisper, sendCurrency, sendHandout, sendTreasure } from './families/gifts';
import { measureUpdate, pluginEvent } from './families/relay';
import { rotateSessionCode, setActiveSrdEdition, setUserColorHandler } from './families/session';
import { playAmbient, playSound, stopAmbient, stopAmbientOnMap, stopSounds } from './families/sounds';
import type { HandlerTable } from './types';

export const HANDLERS: HandlerTable = {
  rotate_session_code: rotateSessionCode,
  set_user_color: setUserColorHandler,
  set_active_srd_edition: setActiveSrdEdition,
  set_combat: setCombat,
  add_tokens_to_combat: addTokensToCombat,
  next_combat_turn: nextCombatTurn,
  roll_dice: rollDice,
  measure_update: measureUpdate,
  plugin_event: pluginEvent,
  dm_whisper: dmWhisper,
  send_handout: sendHandout,
  send_treasure: sendTreasure,
  send_currency: sendCurrency,
  play_sound: playSound,
  stop_sounds: stopSounds,
  play_ambient: playAmbient,
  stop_ambient: stopAmbient,
  stop_ambient_on_map: stopAmbientOnMap,
};
