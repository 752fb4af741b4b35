import { ViewPlaceholder } from './ViewPlaceholder';

export default function CharacterEditor() {
  return <ViewPlaceholder view="edit-character" title="Character editor" note="This view is not built yet." />;
}
