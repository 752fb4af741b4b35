import { describe, expect, expectTypeOf, it } from 'vitest';
import { ClientEvent, ServerEvent, type ClientToServerEvents, type ServerEventName, type ServerToClientEvents } from './events';
import type { ClientEventName } from './schemas';

describe('event names', () => {
  it('name every event of both typing maps exactly once', () => {
    expectTypeOf<ServerEventName>().toEqualTypeOf<keyof ServerToClientEvents>();
    expectTypeOf<(typeof ClientEvent)[keyof typeof ClientEvent]>().toEqualTypeOf<ClientEventName>();
    expectTypeOf<keyof ClientToServerEvents>().toEqualTypeOf<ClientEventName>();
    for (const names of [Object.values(ClientEvent), Object.values(ServerEvent)]) {
      expect(new Set(names).size).toBe(names.length);
    }
  });

  it('type events without payload as taking no argument', () => {
    expectTypeOf<Parameters<ClientToServerEvents['stop_sounds']>>().toEqualTypeOf<[]>();
    expectTypeOf<Parameters<ServerToClientEvents['stop_ambient']>>().toEqualTypeOf<[]>();
    expectTypeOf<Parameters<ClientToServerEvents['rotate_session_code']>[0]>().toEqualTypeOf<{ sessionId: string | number }>();
  });
});
