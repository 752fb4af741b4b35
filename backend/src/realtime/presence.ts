import type { Role, UserEntry } from '../../../frontend/protocol/records';
import type { Binding, PresenceView } from './types';

/** Connected sockets per session; never stored. */
export class Presence implements PresenceView {
  private readonly bySession = new Map<number, Map<string, Binding>>();

  add(socketId: string, binding: Binding): void {
    let sockets = this.bySession.get(binding.sessionId);
    if (!sockets) this.bySession.set(binding.sessionId, (sockets = new Map()));
    sockets.set(socketId, binding);
  }

  remove(socketId: string, sessionId: number): void {
    const sockets = this.bySession.get(sessionId);
    sockets?.delete(socketId);
    if (sockets?.size === 0) this.bySession.delete(sessionId);
  }

  /** One entry per name and role, in order of arrival. */
  users(sessionId: number): UserEntry[] {
    const seen = new Set<string>();
    const users: UserEntry[] = [];
    for (const { name, role } of this.bySession.get(sessionId)?.values() ?? []) {
      const key = `${role}\u0000${name}`;
      if (seen.has(key)) continue;
      seen.add(key);
      users.push({ name, role });
    }
    return users;
  }

  socketsOf(sessionId: number, name: string, role: Role): number {
    let count = 0;
    for (const binding of this.bySession.get(sessionId)?.values() ?? []) {
      if (binding.name === name && binding.role === role) count++;
    }
    return count;
  }
}
