// The route /play: reads who plays from the address (or runs the join wizard),
// then opens the player console for that session.
import { useMemo, useState } from 'react';
import { Navigate, useLocation } from 'react-router';
import { localStore } from '../app/storage';
import { PlayerConsole } from './console/PlayerConsole';
import { displayName, initialSetup, readAddress, storeSetup, type PlayAddress } from './console/setup';
import { JoinWizard } from './console/Wizard';
import '../ui/ui.css';
import './console/player.css';

export default function PlayerView() {
  const { search } = useLocation();
  const address = useMemo(() => readAddress(search), [search]);
  if (!address.code) return <Navigate to="/" replace />;
  // Another address is another seat: its setup is read afresh.
  return <PlayerSeat key={search} address={address} />;
}

function PlayerSeat({ address }: { address: PlayAddress }) {
  const [setup, setSetup] = useState(() => initialSetup(address, localStore()));
  if (!setup.ready) {
    return (
      <JoinWizard
        code={address.code}
        initialName={setup.name}
        onDone={(chosen) => {
          storeSetup(localStore(), address.code, chosen);
          setSetup({ ...chosen, ready: true });
        }}
      />
    );
  }
  return <PlayerConsole code={address.code} name={displayName(setup.name)} setup={setup} previewTokenId={address.previewTokenId} />;
}
