// The Session tab lives in ../session; the tab registry reaches it here.
export { SessionTab } from '../session/SessionTab';
