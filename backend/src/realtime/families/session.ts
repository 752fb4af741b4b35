import { setEdition, setSessionCode, setUserColor } from '../../store/sessions';
import { toSession, type Handler } from '../types';

export const rotateSessionCode: Handler<'rotate_session_code'> = {
  roles: ['dm'],
  apply({ db, newSessionCode }, binding) {
    const newCode = newSessionCode();
    setSessionCode(db, binding.sessionId, newCode);
    // Only the DM learns the new code: everyone else is being sent away.
    return [
      { to: { kind: 'session' }, event: 'session_code_changed', perViewer: (viewer) => (viewer.role === 'dm' ? { newCode } : {}) },
      { disconnectOthers: true },
    ];
  },
};

export const setUserColorHandler: Handler<'set_user_color'> = {
  roles: ['dm'],
  apply({ db }, binding, { name, color }) {
    setUserColor(db, binding.sessionId, name, color);
    return [toSession('user_color_changed', { name, color })];
  },
};

export const setActiveSrdEdition: Handler<'set_active_srd_edition'> = {
  roles: ['dm'],
  apply({ db }, binding, { edition }) {
    setEdition(db, binding.sessionId, edition);
    return [toSession('active_srd_edition_changed', { edition })];
  },
};
