// GitLab's object schemas as @gitbeaker/core types them, read from its declaration file with
// the TypeScript compiler: each named interface becomes a Shape of JSON types.
import { createRequire } from 'node:module';
import path from 'node:path';
import ts from 'typescript';

export type Shape =
  | { kind: 'string' | 'number' | 'boolean' | 'null' | 'any' }
  | { kind: 'literal'; value: string | number | boolean }
  | { kind: 'array'; element: Shape }
  | { kind: 'object'; name: string; fields: Field[] }
  | { kind: 'union'; members: Shape[] };

export interface Field {
  name: string;
  optional: boolean;
  shape: Shape;
}

// Deep enough for every field the checked answers nest; cycles end here as "any".
const maxDepth = 8;

// The package exports no declaration path: its declarations sit beside its CommonJS entry.
function declarationFile(): string {
  const entry = createRequire(import.meta.url).resolve('@gitbeaker/core');
  return path.join(path.dirname(entry), 'index.d.ts');
}

function shapeReader(checker: ts.TypeChecker) {
  const { TypeFlags } = ts;

  function read(type: ts.Type, depth: number): Shape {
    const flags = type.flags;
    if (depth > maxDepth || flags & (TypeFlags.Any | TypeFlags.Unknown)) return { kind: 'any' };
    if (flags & TypeFlags.Boolean) return { kind: 'boolean' };
    if (flags & TypeFlags.StringLiteral) {
      return { kind: 'literal', value: (type as ts.StringLiteralType).value };
    }
    if (flags & TypeFlags.NumberLiteral) {
      return { kind: 'literal', value: (type as ts.NumberLiteralType).value };
    }
    if (flags & TypeFlags.BooleanLiteral) {
      return { kind: 'literal', value: checker.typeToString(type) === 'true' };
    }
    if (flags & TypeFlags.StringLike) return { kind: 'string' };
    if (flags & TypeFlags.NumberLike) return { kind: 'number' };
    if (flags & TypeFlags.Null) return { kind: 'null' };
    if (type.isUnion()) {
      const members = type.types
        .filter((member) => !(member.flags & TypeFlags.Undefined))
        .map((member) => read(member, depth));
      // `boolean` inside a union arrives as its two literals.
      const literals = members.filter((member) => member.kind === 'literal');
      const bothBooleans =
        literals.some((member) => member.value === true) &&
        literals.some((member) => member.value === false);
      const rest = bothBooleans
        ? [
            ...members.filter(
              (member) => member.kind !== 'literal' || typeof member.value !== 'boolean',
            ),
            { kind: 'boolean' } as const,
          ]
        : members;
      return rest.length === 1 ? rest[0]! : { kind: 'union', members: rest };
    }
    if (checker.isArrayType(type) || checker.isTupleType(type)) {
      const [element] = checker.getTypeArguments(type as ts.TypeReference);
      return { kind: 'array', element: element ? read(element, depth + 1) : { kind: 'any' } };
    }
    if (flags & TypeFlags.Object || type.isIntersection()) {
      const fields = checker.getPropertiesOfType(type).map((property) => {
        const optional = (property.flags & ts.SymbolFlags.Optional) !== 0;
        // An optional field's `undefined` is dropped with the union's other members.
        const shape = read(checker.getTypeOfSymbol(property), depth + 1);
        return { name: property.getName(), optional, shape };
      });
      return { kind: 'object', name: checker.typeToString(type), fields };
    }
    return { kind: 'any' };
  }

  return read;
}

/** The named interfaces of gitbeaker's declarations as Shapes. */
export function readGitbeakerShapes(names: readonly string[]): Map<string, Shape> {
  const file = declarationFile();
  const program = ts.createProgram([file], {
    strict: true,
    noEmit: true,
    skipLibCheck: true,
    types: [],
  });
  const checker = program.getTypeChecker();
  const source = program.getSourceFile(file);
  if (!source) throw new Error(`cannot read ${file}`);
  const read = shapeReader(checker);

  const shapes = new Map<string, Shape>();
  for (const name of names) {
    const declaration = source.statements.find(
      (statement): statement is ts.InterfaceDeclaration =>
        ts.isInterfaceDeclaration(statement) && statement.name.text === name,
    );
    if (!declaration) throw new Error(`@gitbeaker/core declares no interface ${name}`);
    const shape = read(checker.getTypeAtLocation(declaration.name), 0);
    if (shape.kind === 'object') shape.name = name;
    shapes.set(name, shape);
  }
  return shapes;
}
