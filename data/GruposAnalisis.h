#pragma once
// Analysis groups: the groups of GRANALIS (a code unique across categories,
// each in one category), the categories each kind of record may use (the
// profiles of PARAGENE.PerfilesCategoriasGA, "Perfil=CAT1,CAT2" lines), the
// assignments of records to groups in GRANTAB (table name without owner
// prefix, the record's key text, the group's code), the ranges a user
// chooses ("Categoria|Desde|Hasta" lines) and the SQL and in-memory tests of
// those ranges.
//
// The central data module keeps one-line forwards of these services
// (ModuloDatos->SeleccionGruposAnalisis…), which is how the program calls
// them. Every outside value reaches SQL bound, or, where a service answers
// SQL text to its caller (AsignaCondicionesSQLGA), quoted by the one quoting
// routine (Entrecomillar, CondicionRango).
#include <QString>
#include <QStringList>

class TModuloDatos;
class TZRBTable;
namespace fw::ui {
class TDBGrid;
}

class TGruposAnalisis {
public:
    explicit TGruposAnalisis(TModuloDatos& Modulo) : fModulo(Modulo) { }

    // ---- Profiles and categories ----
    // The categories of the profiles (","-separated, read up to the first
    // empty one): each profile's categories as a block of lines in their
    // stored order; blocks sorted without regard to case, repeated blocks
    // dropped; each line followed by CR LF.
    QString ListaCategoriasGAPerfil(const QString& Perfil);
    // "(CategoriaGrupo = 'A') OR (CategoriaGrupo = 'B')" for the profile's
    // categories; "(CategoriaGrupo = '')" for none. Quotes inside a
    // category are doubled.
    QString FiltroGrupoAnalisis(const QString& Perfil);
    // The profile's first category ("" when it has none).
    QString CategoriaGrupoPorDefecto(const QString& Perfil);
    // The same from the general parameter PerfilesCategoriasGA as a caller
    // has read it already.
    static QString CategoriaGrupoPorDefecto(const QString& Perfil, const QString& PerfilesCategoriasGA);
    // The profiles that list the category, each followed by ",".
    QString PerfilDeCategoria(const QString& CategoriaGrupo);
    // The tables of those profiles, each followed by ",".
    QString TablaDeCategoria(const QString& CategoriaGrupo);
    // The key field of the category's first profile.
    QString CampoClaveDeCategoria(const QString& CategoriaGrupo);
    // The table and key field of a profile ("Equipo": EQUIPO, CodigoEquipo;
    // an unknown profile: itself in upper case, Codigo).
    static QString TablaDePerfil(const QString& Perfil);
    static QString CampoClaveDePerfil(const QString& Perfil);
    // The profile of a table name (the first of ARTICULO, CLIENTE, PROVEEDR,
    // CUENTA, PROCESO, OPERARIO, PERSONAL, CANDIDAT, AGENTE it holds, else
    // the name in upper case).
    static QString PerfilDeTabla(const QString& NombreTabla);
    // The PerfilesCategoriasGA text of the general parameters.
    QString PerfilesCategoriasGA();

    // ---- Range choices ----
    // The dialog "Selección de Rangos de Grupos de Análisis" (the common list
    // editor through the door upward) with one row per category of the
    // profiles, each with its bounds in ValoresIniciales. A row whose "to" is
    // below its "from" is refused ("¡El valor Desde es mayor que el valor
    // Hasta en la categoría …") and the dialog shown again; when it gave its
    // rows back unchanged (cancelled) the reversed ones are dropped instead.
    // Answers the rows with a bound, joined by CR LF, and keeps them as the
    // last choice.
    QString SeleccionGruposAnalisis(const QString& PerfilCategoriasGA, const QString& ValoresIniciales,
                                    const QString& Opciones);
    // The saved choices of an identification ("Etiqueta Recepcion":
    // ETIQRECE.TXT, any other: RANGOSTD.TXT, in the working folder), edited
    // in the list editor and written back. Each row followed by CR LF.
    QString MantenimientoSeleccionRangos(const QString& Identificacion, const QString& Parametros,
                                         const QString& ValoresIniciales);
    // "Inicializar" empties the saved choices, "Agregar" adds Datos; any
    // other action only reads. Each row followed by CR LF.
    QString GestionSeleccionRangos(const QString& Identificacion, const QString& Accion, const QString& Datos);
    static QString ArchivoSeleccionRangos(const QString& Identificacion);
    // The last choice of the running program (whichever form asked).
    static QString& UltimaSeleccionGruposAnalisis();

    // ---- Ranges in SQL and in memory ----
    // The JOIN text (to follow the caller's FROM) and the WHERE condition
    // of a range choice, for the tables of ConexionTablaCampo
    // ("EQUIPO=E.CodigoEquipo,…": the expressions are the caller's own SQL).
    // Both empty when nothing restricts.
    void AsignaCondicionesSQLGA(const QString& GruposAnalisisSeleccionados, const QString& ConexionTablaCampo,
                                QString& SentenciaJOIN, QString& SentenciaWHERE);
    // Whether the record of the table with that key passes every range line
    // of its profile's categories (true for no ranges). Origen "Filtro"
    // keeps the rules of a record filter: an empty "from" passes a record
    // without groups, an empty "to" passes untested.
    bool CumpleCondicionesRangoGA(const QString& NombreTabla, const QString& ValorCampoDeReferencia,
                                  const QString& RangoGruposAnalisis, const QString& Origen);

    // ---- The groups of records ----
    // The record's group in the category (the lowest code), or every group
    // with "Todas" (","-joined). "Verbose": "categoria|grupo|descripcion"
    // lines joined by CR LF. "" when none or when the statement failed.
    QString GrupoAnalisisDelDato(const QString& NombreTabla, const QString& CategoriaGrupo, const QString& ClaveTabla,
                                 const QString& Opciones);
    // Lets the user pick the record's groups among those of the categories
    // of "Proceso" (the common option chooser, its current groups marked)
    // and replaces its assignments by them in one transaction. Answers the
    // codes assigned joined by ","; "" when cancelled or nothing changed.
    QString SeleccionarYAsignarGruposAnalisis(const QString& NombreTabla, const QString& ClaveTabla,
                                              const QString& Opciones);
    // Copies the groups selected in ElGrid (fields GrupoAnalisis and
    // CategoriaGA) to every other row of Tabla, after two questions
    // (continue; overwrite the groups of those categories). The current row
    // is left as it was.
    void CopiarGAEnTabla(TZRBTable* Tabla, fw::ui::TDBGrid* ElGrid);
    // Removes the groups selected in ElGrid from every row of Tabla, the
    // current one included, after two questions (continue; every group of
    // their categories or only those codes).
    void EliminarGADeTabla(TZRBTable* Tabla, fw::ui::TDBGrid* ElGrid);
    // Whether an account code is a group account: shorter than
    // PARACONT.DigitosCuentas (row 1). False on any failure.
    bool EsGrupo(const QString& CodigoCuenta);

    // The selected rows of a grid as (group, category) pairs, in the order
    // they were selected.
    static QList<QPair<QString, QString>> GruposSeleccionados(fw::ui::TDBGrid* ElGrid);

private:
    QStringList CategoriasPerfil(const QString& Perfil);
    QString LeerArchivoRangos(const QString& Archivo);
    static void GrabarArchivoRangos(const QString& Archivo, const QString& Lineas);

    TModuloDatos& fModulo;
};
