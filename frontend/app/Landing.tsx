import { ViewPlaceholder } from './ViewPlaceholder';

export function Landing() {
  return <ViewPlaceholder view="landing" title="Wyrmhold" />;
}
