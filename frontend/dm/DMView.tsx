// The route /dm: the DM console for the session code in the address. The
// password the landing page handed over in this tab, when there is one, joins
// the session; otherwise the DM's login cookie does. No code: back to the lobby.
import { Navigate, useSearchParams } from 'react-router';
import { readHandedOverDmPassword, tabStore } from '../app/storage';
import { DmConsole } from './console/DmConsole';

export default function DMView() {
  const [params] = useSearchParams();
  const code = params.get('code')?.trim() ?? '';
  if (!code) return <Navigate to="/" replace />;
  return <DmConsole key={code} code={code} password={readHandedOverDmPassword(tabStore(), code)} />;
}
