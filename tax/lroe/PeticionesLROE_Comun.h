#pragma once
// What the LROE request writers share: the keys, the document statement
// with its markers bound, the request's header, the stored TicketBAI files
// and the epigraphs of an invoice.
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QXmlStreamWriter>

#include <optional>

namespace fw::db {
class TDbConnection;
}

namespace peticionesLROE {

// One key of ListaClaves: an invoice number, or the book's year and number.
struct TClaveLROE {
    QString Texto;  // as the list gives it
    QString Numero; // the invoice number, or the book's document number
    QString Ejercicio;
};

QList<TClaveLROE> Claves(const QString& ListaClaves, bool Libro);

// The template's row for the key ("$ClaveDato1$": the invoice number or the
// year, "$ClaveDato2$": the document number, both bound as numbers); none
// when it has no row or the statement fails.
std::optional<QSqlRecord> Documento(fw::db::TDbConnection& Conexion, const QString& Plantilla,
                                    const TClaveLROE& Clave, bool Libro);

QString Campo(const QSqlRecord& Fila, const QString& Nombre);

// The root element with the schema's namespace and the Cabecera.
void AbrirPeticion(QXmlStreamWriter& W, const QString& Raiz, const QString& Esquema, const QString& Modelo,
                   const QString& Subcapitulo, const QString& Operacion, int Ejercicio);

// The Base64 text of the stored signed file (IdObjeto "TBAI" or
// "TBAIAnulada") of an invoice or of a book document; empty when none.
QString TicketBAIAlmacenado(const TClaveLROE& Clave, bool Libro, const QString& IdObjeto);

// The epigraphs of the invoice's articles (book mode: none), the general
// parameter CodigoEpigrafe standing for an empty one and for no line.
QStringList Epigrafes(fw::db::TDbConnection& Conexion, const TClaveLROE& Clave, bool Libro);

// A value of the accounting parameters (a column name of the program's own).
QString ParametroContable(fw::db::TDbConnection& Conexion, const char* Columna);

// The book statement of model 240 for the key (chapter 1.1 or 1.2): an
// extension's own when it redefines the routine.
QString SentenciaLibro240(bool ConSG, const TClaveLROE& Clave);

// The premises of a leased account, when there are.
void Inmuebles(QXmlStreamWriter& W, const QSqlRecord& Fila);

} // namespace peticionesLROE
