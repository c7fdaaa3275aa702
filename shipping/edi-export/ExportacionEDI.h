#pragma once
// What the two EDI export windows share: the name each document's file
// takes, the report of a run, the customer's data and the sending of a
// written file to the customer's mailbox on the e-document platform.
#include <QString>
#include <QStringList>

namespace fw::edi_export {

// The file of one document of a run. The number typed as the first of the
// range stands in the proposed name between "_" signs; each document's own
// number takes its place there, so every document has its file and the
// check for an already written message finds it. A name without that
// number is kept for a run of one document and gains "_<Numero>" before
// its extension otherwise.
QString ArchivoDocumento(const QString& Propuesto, const QString& PrimerNumero, int Numero, bool VariosDocumentos);

// The folder of a setting with its final separator.
QString CarpetaConSeparador(const QString& Carpeta);

// The lines of a run: one per document, "Generado" only for a file
// written, the generator's own text otherwise.
class TInformeExportacion {
public:
    void Generado(const QString& Documento, int Numero, const QString& Archivo);
    void Fallo(const QString& Documento, int Numero, const QString& Motivo);
    bool Vacio() const { return fLineas.isEmpty(); }
    int Generados() const { return fGenerados; }
    QString Texto() const { return fLineas.join(QStringLiteral("\r\n")); }
    // Shown at the end of the run: information when all went, a warning
    // when some document failed.
    void Mostrar() const;

private:
    QStringList fLineas;
    int fGenerados = 0;
    bool fFallos = false;
};

// Name and tax code of a customer; false when there is none of that code.
bool DatosCliente(int CodigoCliente, QString& Nombre, QString& CIF);

// The receiver of the customer's files on the platform: its "BuzonGNE"
// key, else its tax code.
QString ReceptorPlataforma(int CodigoCliente);

// The written file sent to the customer's platform mailbox (protocol
// "EDI_EDIVERSA", the receiver of ReceptorPlataforma): the manifest and the
// upload. Empty when it went (or when the manifest's copies could not be
// written, which is told at once); otherwise the reason, in the program's
// words.
QString EnviarArchivoPlataforma(int CodigoCliente, const QString& Archivo);

} // namespace fw::edi_export
